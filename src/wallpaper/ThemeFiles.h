#pragma once

#include "wallpaper/ThemeCatalog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace flurrin {

class ResourceBundle;

// The theme catalogue's format and the rules for finding a theme's pictures, shared by the
// application and the screen saver. Pictures are looked up first in the given bundle of built-in
// themes, then in the user's theme store. Nothing here writes a file or keeps state.
namespace ThemeFiles {

// "dawn", "day", "golden", "sunset", "blue", "night": the phases of the day, in the order in which
// completeness is tested and pictures are downloaded.
const QStringList& slots();

// The maker's catalogue, "<root>/themes/themes.json".
QString catalogURL();
// The base address of a catalogue that names none, "<root>/themes/".
QString defaultBase();
// The user's theme store: $XDG_DATA_HOME/Velta/Themes.
QString dir();

// Theme ids and slot names become folder and file names: 1 to 64 ASCII letters, digits, '-' or '_'.
bool isValidId(QStringView text);
// A path below the catalogue's base: non-empty segments of letters, digits, '.', '-' or '_', none of
// them "." or "..", no leading '/'.
bool isSafeRelativePath(QStringView text);

// Reads a catalogue document; absent when it is not usable (not JSON, no themes array, or no theme
// that survives the checks).
std::optional<ThemeCatalog> parse(const QByteArray& data);

// The catalogue to use now: the store's, else the bundle's, else the default base with no theme.
ThemeCatalog catalog(const ResourceBundle& bundle);

// The picture of theme `id` for `slot`: the bundle's if it has one, else the store's if it exists.
std::optional<QString> url(const QString& id, const QString& slot, const ResourceBundle& bundle);
// Whether all six pictures of the theme can be found (in either place).
bool ready(const QString& id, const ResourceBundle& bundle);
// The theme's thumbnail: the bundle's, else the store's.
std::optional<QString> thumbURL(const QString& id, const ResourceBundle& bundle);

} // namespace ThemeFiles
} // namespace flurrin
