#pragma once

#include <QString>
#include <functional>

namespace flurrin {

// The status-bar item: the snowflake icon, greyed while the snow is hidden, and its tooltip.
class StatusItem {
public:
    virtual ~StatusItem() = default;
    // Puts the item into the status area.
    virtual void show() = 0;
    virtual void setLook(bool greyed, const QString& toolTip) = 0;
};

} // namespace flurrin
