#include "platform/fake/FakeScreens.h"

namespace flurrin {

void FakeScreens::setSingle(QSize size) {
    current = ScreenLayout{};
    addMonitor(QStringLiteral("screen"), QRect(QPoint(0, 0), size), true);
}

void FakeScreens::addMonitor(const QString& name, const QRect& geometry, bool primary) {
    current.monitors.push_back(Monitor{name, geometry, primary, 1});
    current.root =
        current.root.expandedTo(QSize(geometry.x() + geometry.width(), geometry.y() + geometry.height()));
}

} // namespace flurrin
