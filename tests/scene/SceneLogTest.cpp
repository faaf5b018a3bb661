#include "SceneFixture.h"
#include "foundation/Log.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class SceneLogTest : public SceneFixture {
protected:
    SceneLogTest() { settings.setSnowfall(false); }
    ~SceneLogTest() override { setVeltaDebugForTesting(false); }
};

// The debug switch on, and a dock drift at (300, 60), 800 pt wide.
class SceneDiagnosticsTest : public SceneLogTest {
protected:
    SceneDiagnosticsTest() {
        switches.debug = true;
        setVeltaDebugForTesting(true);
        dock = access().addSurface(DriftKey::dock(), 300, 60, 800);
    }

    SurfacePtr dock;
};

TEST_F(SceneDiagnosticsTest, DiagnosticsEveryTwoSecondsWhenDebugging) {
    SnowSceneAccess a = access();
    dock->setHeights(std::vector<float>(dock->heights().size(), 0.5f)); // too low to spill
    a.addSurface(DriftKey::ofWindow(5), 200, 500, 100);

    testing::internal::CaptureStderr();
    frame();
    const std::string first = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        first.find(
            "scene #7 fsSpace false own off paused false santa - balls [] parked [:] mass [dock:200 w5:0]"),
        std::string::npos)
        << first;
    EXPECT_NE(first.find("target 30 flakes 0 balls 0 busy false dock 300,w800,y60,m200 roofs 1\n"),
              std::string::npos)
        << first;

    testing::internal::CaptureStderr();
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing within 2 s";
    testing::internal::CaptureStderr();
    for (int i = 0; i < 61; ++i)
        frame();
    const std::string later = testing::internal::GetCapturedStderr();
    EXPECT_NE(later.find("fps 60 target 30"), std::string::npos) << later;
}

TEST_F(SceneDiagnosticsTest, EachFeatureWritesItsOwnSegmentWithBallsAndParkedBalls) {
    SnowSceneAccess a = access();
    SurfacePtr roof = a.addSurface(DriftKey::ofWindow(9), 200, 500, 100);
    a.addBall({400.6, 69.5}, 8, dock); // at rest on the dock's line
    a.addBall({900, 400}, 6);
    a.addBall({230, 510}, 5, roof);
    a.store().keep(*roof); // its window went to another workspace

    testing::internal::CaptureStderr();
    frame();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        out.find(" paused false santa - balls [(400,69 r8 dock) (900,399 r6 air)] parked [\"w9\": 1] mass "
                 "[dock:0 w9:0]"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find(" flakes 0 balls 2 busy true dock 300,w800,y60,m0 roofs 1\n"), std::string::npos)
        << out;
}

TEST_F(SceneLogTest, NothingWithoutTheSwitch) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 200; ++i)
        frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SceneLogTest, FrameLogReportsGapsAndRateChanges) {
    switches.frameLog = true;
    testing::internal::CaptureStderr();
    frame(0.125);
    frame(0.0625);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("fps 60 -> 30\n"), std::string::npos) << out;
    EXPECT_NE(out.find("frame gap #7 62 ms\n"), std::string::npos) << out;
}

TEST_F(SceneLogTest, TwoLowWindowsLowerTheScaleAndLogIt) {
    settings.setFpsMode(2);
    frame();
    for (int i = 0; i < 2 * 161 + 1; ++i)
        frame(0.025);
    EXPECT_DOUBLE_EQ(access().perf().scale(), 0.85);
    QFile log(perfLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(" snow x0.85: 39 fps of 60, 0 flakes, 0 surfaces\n")) ||
                text.contains(QStringLiteral(" snow x0.85: 40 fps of 60, 0 flakes, 0 surfaces\n")))
        << text.toStdString();
}

} // namespace
