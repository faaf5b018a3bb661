#include "services/update/SwapScript.h"

#include "services/UpdateFixtures.h"
#include "support/EventLoop.h"
#include "support/ScratchHome.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

TEST(SwapScript, RefusesPathsWithControlCharacters) {
    SwapPaths paths{QStringLiteral("/apps/Flurrin"), QStringLiteral("/apps/.w/Flurrin"),
                    QStringLiteral("/apps/.w"), QStringLiteral("bin/flurrin")};
    ASSERT_TRUE(swapScript(paths, 42));
    EXPECT_TRUE(swapScript(paths, 42)->startsWith(QStringLiteral("while kill -0 42 2>/dev/null")));
    paths.app = QStringLiteral("/apps/Flur\nrin");
    EXPECT_FALSE(swapScript(paths, 42));
}

// The script run by the real /bin/sh on scratch folders whose names the shell would otherwise read.
class SwapScriptRun : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ensureCoreApplication();
        ASSERT_TRUE(dir.isValid());
        base = dir.filePath(QString::fromUtf8(GetParam()));
        paths.app = base + QStringLiteral("/Flurrin $HOME");
        paths.work = base + QStringLiteral("/.flurrin-update-1.3-ab'c");
        paths.fresh = paths.work + QStringLiteral("/Flurrin");
        paths.executable = QStringLiteral("bin/flurrin");
        ASSERT_TRUE(writeAppFolder(paths.app, QStringLiteral("1.2"), marker()));
        ASSERT_TRUE(writeAppFolder(paths.fresh, QStringLiteral("1.3"), marker()));
    }

    QString marker() const { return dir.filePath(QStringLiteral("started")); }

    // Runs the script while a short-lived process stands in for the application, and checks that
    // nothing moves before that process has ended.
    void runWhileAppRuns() {
        QProcess app;
        app.start(QStringLiteral("sleep"), {QStringLiteral("0.6")});
        ASSERT_TRUE(app.waitForStarted());
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), *swapScript(paths, app.processId())});
        ASSERT_TRUE(shell.waitForStarted());
        QThread::msleep(300);
        EXPECT_TRUE(versionAt(paths.app).contains(QStringLiteral("1.2"))) << "swapped while the app ran";
        // Reaps the stand-in, so the script sees it gone.
        EXPECT_TRUE(app.waitForFinished(5000));
        EXPECT_TRUE(shell.waitForFinished(10000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    }

    // Waits for the started version to write its marker.
    QString started() {
        waitUntil([&] { return readFile(marker()).endsWith('\n'); }, 5000);
        return QString::fromUtf8(readFile(marker())).trimmed();
    }

    QString versionAt(const QString& folder) {
        return QString::fromUtf8(readFile(folder + QStringLiteral("/app.json")));
    }

    QTemporaryDir dir;
    QString base;
    SwapPaths paths;
};

TEST_P(SwapScriptRun, WaitsThenSwapsAndStartsTheNewVersion) {
    runWhileAppRuns();
    EXPECT_TRUE(versionAt(paths.app).contains(QStringLiteral("1.3")));
    EXPECT_FALSE(QFileInfo::exists(paths.old()));
    EXPECT_FALSE(QFileInfo::exists(paths.work));
    EXPECT_EQ(started(), QStringLiteral("1.3 --updated"));
}

TEST_P(SwapScriptRun, AFailedMoveRestoresTheRunningFolder) {
    QDir(paths.fresh).removeRecursively(); // the second move fails: nothing to move in
    runWhileAppRuns();
    EXPECT_TRUE(versionAt(paths.app).contains(QStringLiteral("1.2")));
    EXPECT_FALSE(QFileInfo::exists(paths.old()));
    EXPECT_EQ(started(), QStringLiteral("1.2 --updated"));
}

INSTANTIATE_TEST_SUITE_P(Names, SwapScriptRun, ::testing::Values("plain", "it's here", "a $b `c` \"d\" \\e"),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

} // namespace
