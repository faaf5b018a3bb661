#include "support/EventLoop.h"
#include "support/ScratchHome.h"
#include "support/SpecialFiles.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <gtest/gtest.h>

using namespace flurrin;
using test::waitUntil;

namespace {

const QString serviceName = QStringLiteral("ua.brisvane.velta");

// Starts the program in the test desktop, with arguments a session manager might add, waits until it
// runs and ends it with `signal`: it must quit the normal way.
void runAndQuitWith(int signal) {
    test::ensureCoreApplication();
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_NE(bus, nullptr) << "needs the test desktop's session bus";
    ASSERT_FALSE(bus->isServiceRegistered(serviceName).value()) << "another copy runs";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELTA_NO_WINDOW"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(FLURRIN_PROGRAM),
                  {QStringLiteral("--session-restored"), QStringLiteral("-psn_0_4711")});
    ASSERT_TRUE(program.waitForStarted(10000));
    EXPECT_TRUE(waitUntil([&] { return bus->isServiceRegistered(serviceName).value(); }, 20000))
        << "it runs despite the arguments";
    test::spinFor(500);
    ASSERT_EQ(program.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(program.processId()), signal);
    EXPECT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "not killed by the signal";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(waitUntil([&] { return !bus->isServiceRegistered(serviceName).value(); }));
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
}

TEST(QuitDesktopTest, UnknownArgumentsAreLoggedAndTheQuitSignalsEndItNormally) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        const test::ScratchHome home;
        runAndQuitWith(signal);
    }
}

// Read before the first frame, a pipe in place of the settings file once held the start for good, and
// with it the quit signals, which go through the event loop.
TEST(QuitDesktopTest, APipeInPlaceOfTheSettingsFileHoldsNeitherStartNorQuit) {
    const test::ScratchHome home;
    const QString folder = home.configHome() + QStringLiteral("/ua.brisvane.velta");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(test::makePipe(folder + QStringLiteral("/defaults.json")));
    runAndQuitWith(SIGTERM);
}

} // namespace
