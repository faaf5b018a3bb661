#include "wallpaper/ThemePictures.h"

#include "foundation/Lang.h"

namespace flurrin {

ThemePictures::ThemePictures(std::function<std::vector<ThemeInfo>()> themes)
    : themes_(std::move(themes)) {}

std::optional<std::vector<Picture>> ThemePictures::pictures() const {
    const std::vector<ThemeInfo> themes = themes_();
    if (themes.empty()) return std::nullopt;
    const QString lang = rawValue(currentLang());
    std::vector<Picture> pictures;
    pictures.reserve(themes.size());
    for (const ThemeInfo& theme : themes)
        pictures.push_back(Picture{theme.id, theme.titleIn(lang)});
    return pictures;
}

QStringList ThemePictures::legacyFiles() const {
    return legacyNames();
}

const QStringList& ThemePictures::legacyNames() {
    // The pictures that the numeric codes 100 + k of earlier versions stood for ("wall-21" comes last).
    static const QStringList names{
        QStringLiteral("wall-03"), QStringLiteral("wall-05"), QStringLiteral("wall-07"),
        QStringLiteral("wall-10"), QStringLiteral("wall-11"), QStringLiteral("wall-12"),
        QStringLiteral("wall-13"), QStringLiteral("wall-14"), QStringLiteral("wall-16"),
        QStringLiteral("wall-17"), QStringLiteral("wall-19"), QStringLiteral("wall-22"),
        QStringLiteral("wall-25"), QStringLiteral("wall-28"), QStringLiteral("wall-30"),
        QStringLiteral("wall-21"),
    };
    return names;
}

} // namespace flurrin
