#pragma once

#include <functional>

namespace flurrin::test {

// Creates the process's QCoreApplication once, for tests that need an event loop (network, timers).
// Does nothing when an application object already exists.
void ensureCoreApplication();
// Creates the process's QApplication once, for tests of windows, menus and widgets. Does nothing when
// an application object already exists (which may then be a lesser one: check before relying on it).
void ensureWidgetApplication();

// Runs the event loop until `done` returns true or `timeoutMs` have passed; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs the event loop for `ms` milliseconds, for checks that something did not happen.
void spinFor(int ms);

} // namespace flurrin::test
