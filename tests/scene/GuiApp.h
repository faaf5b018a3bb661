#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace flurrin::test {

// A GUI application for tests that make cursors or pixmaps (the offscreen platform in CI); false when
// another kind of application already runs.
inline bool ensureGuiApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "scene_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace flurrin::test
