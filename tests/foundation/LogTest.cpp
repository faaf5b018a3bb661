#include "foundation/Log.h"

#include "support/ManualClock.h"
#include "support/ScratchHome.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class LogTest : public ::testing::Test {
protected:
    ScratchHome home;
    ManualClock clock{1234.5678, 1'765'000'000};
    ~LogTest() override { setVeltaDebugForTesting(false); }
};

TEST_F(LogTest, DebugMessageIsNotBuiltWhileTheLogIsOff) {
    setVeltaDebugForTesting(false);
    bool built = false;
    dlog([&] {
        built = true;
        return QStringLiteral("x");
    });
    EXPECT_FALSE(built);

    setVeltaDebugForTesting(true);
    testing::internal::CaptureStderr();
    dlog([&] {
        built = true;
        return QStringLiteral("hello ❄");
    });
    EXPECT_TRUE(built);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "1234.568 hello ❄\n");
}

TEST_F(LogTest, DiagnosticLinesCarryNoTimePrefix) {
    setVeltaDebugForTesting(false);
    testing::internal::CaptureStderr();
    printDiagnostic(QStringLiteral("fps 60 target 60 ❄"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "fps 60 target 60 ❄\n");
}

TEST_F(LogTest, PerfLogAppendsAndStartsAfreshBeyondTheLimit) {
    setVeltaDebugForTesting(false);
    const QString path = perfLogPath();
    EXPECT_TRUE(path.startsWith(home.stateHome() + QStringLiteral("/Flurrin/")));

    perfLog(QStringLiteral("first")); // creates the missing folder
    perfLog(QStringLiteral("second"));
    QByteArray text = readFile(path);
    EXPECT_EQ(text.count('\n'), 2);
    EXPECT_TRUE(text.contains(" first\n"));
    EXPECT_TRUE(text.endsWith(" second\n"));

    ASSERT_TRUE(writeFile(path, QByteArray(100000, 'x')));
    perfLog(QStringLiteral("kept"));
    EXPECT_GT(readFile(path).size(), 100000) << "exactly 100000 bytes is still appended to";

    ASSERT_TRUE(writeFile(path, QByteArray(100001, 'x')));
    perfLog(QStringLiteral("fresh"));
    text = readFile(path);
    EXPECT_LT(text.size(), 100);
    EXPECT_TRUE(text.endsWith(" fresh\n"));
}

TEST_F(LogTest, PerfLogLineIsDated) {
    perfLog(QStringLiteral("dated"));
    const QByteArray line = readFile(perfLogPath());
    // yyyy-MM-dd HH:mm:ss, a blank, the message
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d dated\\n$"))
                    .match(QString::fromUtf8(line))
                    .hasMatch())
        << line.toStdString();
}

} // namespace
