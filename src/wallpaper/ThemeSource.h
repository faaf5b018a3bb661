#pragma once

#include "wallpaper/ThemeInfo.h"

#include <QString>
#include <functional>
#include <vector>

namespace flurrin {

// What the desktop pictures ask of the theme store: the list, whether a theme is complete, and its
// download.
class ThemeSource {
public:
    virtual ~ThemeSource() = default;
    // The catalogue in display order.
    virtual const std::vector<ThemeInfo>& list() const = 0;
    // Whether all six pictures of the theme can be found.
    virtual bool ready(const QString& id) const = 0;
    // Makes sure the theme lands in the store; `then` (may be empty) runs once it is complete, at once
    // when it already is, never when it fails.
    virtual void download(const QString& id, std::function<void()> then) = 0;
};

} // namespace flurrin
