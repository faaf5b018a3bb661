#pragma once

#include "wallpaper/ThemeInfo.h"

#include <QString>
#include <vector>

namespace flurrin {

// A parsed catalogue: the base address of its relative paths and its themes in display order.
struct ThemeCatalog {
    QString base;
    std::vector<ThemeInfo> themes;

    bool operator==(const ThemeCatalog&) const = default;
};

} // namespace flurrin
