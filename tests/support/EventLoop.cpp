#include "support/EventLoop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace flurrin::test {

namespace {

int argc = 1;
char name[] = "flurrin-tests";
char* argv[] = {name, nullptr};

} // namespace

void ensureCoreApplication() {
    if (QCoreApplication::instance()) return;
    static const auto app = std::make_unique<QCoreApplication>(argc, argv);
}

namespace {

// Ends the widget application when the tests end, before the statics its fonts and menus use are gone.
class WidgetApplication final : public ::testing::Environment {
public:
    void SetUp() override {}
    void TearDown() override { app_.reset(); }
    void make() { app_ = std::make_unique<QApplication>(argc, argv); }

private:
    std::unique_ptr<QApplication> app_;
};

} // namespace

void ensureWidgetApplication() {
    if (QCoreApplication::instance()) return;
    auto* environment = new WidgetApplication;
    environment->make();
    ::testing::AddGlobalTestEnvironment(environment);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done()) return true;
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired()) loop.quit();
    });
    tick.start();
    loop.exec();
    return done();
}

void spinFor(int ms) {
    const QDeadlineTimer deadline(ms);
    waitUntil([&] { return deadline.hasExpired(); }, ms + 1000);
}

} // namespace flurrin::test
