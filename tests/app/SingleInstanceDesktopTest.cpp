#include "shell/DBusSingleInstance.h"
#include "shell/ShellFixture.h"
#include "support/EventLoop.h"
#include "support/ScratchHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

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

    QProcess& start(const QProcessEnvironment& env, const QStringList& arguments = {},
                    QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(channels);
        p->start(QStringLiteral(FLURRIN_PROGRAM), arguments);
        copies.push_back(std::move(p));
        return *copies.back();
    }

    // The running copy is this process: the shell on fakes with the real single-instance check. A
    // later start of the program, with an argument it does not know, hands over while this copy's
    // event loop runs; the running copy must show its main window. Returns what the later start wrote
    // on standard error.
    QString laterStartHandsOver() {
        test::Shell shell(1, std::make_unique<DBusSingleInstance>());
        shell.launch();
        const auto mainShown = [&] { return std::count(shell.log.begin(), shell.log.end(), "ui.showMain"); };
        const auto shownAtLaunch = mainShown();
        QProcess& later =
            start(environment(), {QStringLiteral("--no-such-switch")}, QProcess::SeparateChannels);
        EXPECT_TRUE(waitUntil([&] { return later.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(later.exitCode(), 0);
        EXPECT_TRUE(waitUntil([&] { return mainShown() == shownAtLaunch + 1; }))
            << "the running copy shows its main window";
        return QString::fromUtf8(later.readAllStandardError());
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

TEST_F(SingleInstanceDesktopTest, ALaterStartOpensTheMainWindowOfTheRunningCopy) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_NE(bus, nullptr) << "needs the test desktop's session bus";
    ASSERT_FALSE(bus->isServiceRegistered(serviceName).value()) << "another copy already runs";
    const QString errors = laterStartHandsOver();
    EXPECT_TRUE(errors.contains(QStringLiteral("\"--no-such-switch\"")))
        << "unknown arguments are named on standard error, which is no terminal here";
}

TEST_F(SingleInstanceDesktopTest, WithoutASessionBusALaterStartReachesTheRunningCopyThroughItsSocket) {
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            QFile::encodeName(QStringLiteral("unix:path=") + home.path() + QStringLiteral("/no-bus")));
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "this process reached the session bus before; run the case on its own";
    laterStartHandsOver();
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
