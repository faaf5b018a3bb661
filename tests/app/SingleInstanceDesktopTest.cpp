#include "support/EventLoop.h"
#include "support/ScratchHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <array>
#include <gtest/gtest.h>
#include <memory>

using namespace flurrin;
using test::waitUntil;

namespace {

const QString serviceName = QStringLiteral("ua.brisvane.velta");

// Copies of the program on the test desktop, each stopped when the fixture ends.
class SingleInstanceDesktopTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureCoreApplication(); }
    void TearDown() override {
        for (auto& p : copies) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    QProcess& start(const QProcessEnvironment& env) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(FLURRIN_PROGRAM), {});
        copies.push_back(std::move(p));
        return *copies.back();
    }

    static QProcessEnvironment environment() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELTA_NO_WINDOW"), QStringLiteral("1"));
        return env;
    }

    // Starts two copies at the same moment and checks that exactly one keeps running; returns it.
    QProcess* raceTwo(const QProcessEnvironment& env) {
        QProcess& a = start(env);
        QProcess& b = start(env);
        EXPECT_TRUE(a.waitForStarted(10000) && b.waitForStarted(10000));
        const bool oneEnded = waitUntil(
            [&] { return a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning; }, 20000);
        EXPECT_TRUE(oneEnded) << "the second copy hands over and ends";
        if (!oneEnded) return nullptr;
        QProcess& ended = a.state() == QProcess::NotRunning ? a : b;
        QProcess& running = &ended == &a ? b : a;
        EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ended.exitCode(), 0);
        test::spinFor(500);
        EXPECT_EQ(running.state(), QProcess::Running) << "the first copy keeps running";
        return &running;
    }

    test::ScratchHome home;
    std::vector<std::unique_ptr<QProcess>> copies;
};

TEST_F(SingleInstanceDesktopTest, TwoCopiesStartedTogetherLeaveOneThatOwnsTheBusName) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_NE(bus, nullptr) << "needs the test desktop's session bus";
    ASSERT_FALSE(bus->isServiceRegistered(serviceName).value()) << "another copy already runs";

    QProcess* running = raceTwo(environment());
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(bus->servicePid(serviceName).value(), static_cast<uint>(running->processId()));

    // A later start hands over at once too.
    QProcess& third = start(environment());
    EXPECT_TRUE(third.waitForFinished(15000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(running->state(), QProcess::Running);
}

TEST_F(SingleInstanceDesktopTest, WithoutASessionBusALockFileInTheRuntimeFolderDecides) {
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + home.path() + QStringLiteral("/no-bus"));
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    ASSERT_FALSE(runtime.isEmpty());
    ASSERT_TRUE(runtime.startsWith(home.path())) << "the scratch home's runtime folder";

    QProcess* running = raceTwo(env);
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(QFile::exists(runtime + QLatin1Char('/') + serviceName + QStringLiteral(".lock")));
    EXPECT_TRUE(QFile::exists(runtime + QLatin1Char('/') + serviceName + QStringLiteral(".socket")));
}

} // namespace
