#pragma once

#include "foundation/PictureCatalog.h"
#include "wallpaper/ThemeInfo.h"

#include <functional>
#include <vector>

namespace flurrin {

// The settings' offer of desktop pictures over a theme list: one picture per theme, in list order,
// titled in the current interface language.
class ThemePictures final : public PictureCatalog {
public:
    // `themes` gives the current theme list each time it is asked.
    explicit ThemePictures(std::function<std::vector<ThemeInfo>()> themes);

    // Absent while the list is empty: no catalogue has been found yet, so no choice can be judged.
    std::optional<std::vector<Picture>> pictures() const override;
    QStringList legacyFiles() const override;
    // The 16 identifiers of the old numeric picture codes: index k is code 100 + k.
    static const QStringList& legacyNames();

private:
    std::function<std::vector<ThemeInfo>()> themes_;
};

} // namespace flurrin
