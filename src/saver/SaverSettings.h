#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace flurrin {

// What the screen saver reads of the application's settings: one snapshot of the settings file, taken
// at start and never refreshed (a change made meanwhile reaches the next saver process). It never
// writes, so it takes no lock; a file that cannot be read or parsed reads as no settings at all.
class SaverSettings {
public:
    explicit SaverSettings(QJsonObject values = {});
    // The settings file at `path` (Defaults::standardPath()); anything but a JSON object of at most
    // 1 MB gives no settings.
    static SaverSettings read(const QString& path);

    // The number under `key`, a boolean counting as 0 or 1; 0 for anything else or a number that is
    // not finite.
    double num(QStringView key) const;
    // The chosen city in degrees: 0 when absent or outside the settings' range.
    double cityLat() const;
    double cityLon() const;
    // The id of the theme chosen in the application, when stored as text (the empty text included).
    std::optional<QString> wallpaperFile() const;
    // The integer part of "wallpaper"; 0 when it does not fit a signed 64-bit integer with 100 to
    // spare below.
    qint64 wallpaperCode() const;
    // The index in `files` of the theme chosen in the application: "wallpaperFile" when it is stored
    // (also empty), else the legacy name of a code 100 + k; none when `files` does not hold it.
    std::optional<int> chosenPicture(const QStringList& files, const QStringList& legacy) const;

private:
    QJsonObject values_;
};

} // namespace flurrin
