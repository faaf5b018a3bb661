#pragma once

#include "wallpaper/ThemeFile.h"

#include <QMap>
#include <QString>

namespace flurrin {

// One theme of the catalogue: six pictures of one scene, one per phase of the day.
struct ThemeInfo {
    QString id;                            // names the store folder and every file of the theme
    QMap<QString, QString> title;          // language code -> title
    QString cover = QStringLiteral("day"); // the slot shown when the picture does not follow the day
    QString thumb;                         // relative to the base address; empty when none
    QString thumbSha256;                   // lower-case hexadecimal; empty when none
    qint64 size = 0;                       // bytes of all pictures, as the catalogue states it
    QMap<QString, ThemeFile> files;        // slot -> picture; holds at least the six slots

    // The title in `lang` (a two-letter code), else in English, else in Ukrainian, else the id.
    QString titleIn(const QString& lang) const;

    bool operator==(const ThemeInfo&) const = default;
};

} // namespace flurrin
