#include "ProgramRun.h"
#include "support/RootPixel.h"
#include "support/ScratchHome.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace flurrin::test;

namespace {

// A theme in the store whose six pictures are one colour, chosen with time-of-day pictures on: the tick
// process paints it on the root and ends.
TEST(WallpaperTickDesktop, TheTickPaintsTheChosenThemeAndEnds) {
    ScratchHome home;
    const QColor orange(230, 120, 20);
    const QString store = home.dataHome() + QStringLiteral("/Velta/Themes");
    QJsonObject files;
    for (const char* slot : {"dawn", "day", "golden", "sunset", "blue", "night"}) {
        const QString name = QStringLiteral("lake-") + QString::fromLatin1(slot) + QStringLiteral(".jpg");
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(orange);
        QDir().mkpath(store + QStringLiteral("/lake"));
        ASSERT_TRUE(image.save(store + QStringLiteral("/lake/") + name, "JPG", 95));
        files.insert(
            QString::fromLatin1(slot),
            QJsonObject{{QStringLiteral("path"), name}, {QStringLiteral("sha256"), QStringLiteral("00")}});
    }
    const QJsonObject theme{{QStringLiteral("id"), QStringLiteral("lake")}, {QStringLiteral("files"), files}};
    ASSERT_TRUE(
        writeFile(store + QStringLiteral("/themes.json"),
                  QJsonDocument(QJsonObject{{QStringLiteral("themes"), QJsonArray{theme}}}).toJson()));
    ASSERT_TRUE(writeFile(home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json"),
                          R"({"wallpaper": 100, "wallpaperFile": "lake", "wallpaperTimes": true})"));

    const ProgramRun run = runProgram(
        home,
        {QStringLiteral("DISPLAY=") + qEnvironmentVariable("DISPLAY"), QStringLiteral("VELTA_TICK_FORCE=1")},
        {QStringLiteral("--wallpaper-tick")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QColor shown = rootPixel(700, 450);
    EXPECT_NEAR(shown.red(), orange.red(), 12) << shown.name().toStdString();
    EXPECT_NEAR(shown.green(), orange.green(), 12);
    EXPECT_NEAR(shown.blue(), orange.blue(), 12);
    EXPECT_FALSE(QDir(home.dataHome() + QStringLiteral("/Velta/Wallpapers"))
                     .entryList({QStringLiteral("lake-*.jpg")})
                     .isEmpty());
}

// The tick starts without anyone watching: a pipe in place of the settings file must not hold it.
TEST(WallpaperTickDesktop, APipeInPlaceOfTheSettingsFileDoesNotHoldTheTick) {
    ScratchHome home;
    const QString folder = home.configHome() + QStringLiteral("/ua.brisvane.velta");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(makePipe(folder + QStringLiteral("/defaults.json")));
    const ProgramRun run = runProgram(
        home,
        {QStringLiteral("DISPLAY=") + qEnvironmentVariable("DISPLAY"), QStringLiteral("VELTA_TICK_FORCE=1")},
        {QStringLiteral("--wallpaper-tick")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
}

} // namespace
