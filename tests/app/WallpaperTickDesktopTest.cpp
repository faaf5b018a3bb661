#include "ProgramRun.h"
#include "support/RootPixel.h"
#include "support/ScratchHome.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace flurrin::test;

namespace {

// A theme in the store whose six pictures are one colour.
QJsonObject storeTheme(const ScratchHome& home, const QString& id, QColor colour) {
    const QString folder = home.dataHome() + QStringLiteral("/Velta/Themes/") + id;
    QJsonObject files;
    for (const char* slot : {"dawn", "day", "golden", "sunset", "blue", "night"}) {
        const QString name = id + u'-' + QString::fromLatin1(slot) + QStringLiteral(".jpg");
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(colour);
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + u'/' + name, "JPG", 95));
        files.insert(
            QString::fromLatin1(slot),
            QJsonObject{{QStringLiteral("path"), name}, {QStringLiteral("sha256"), QStringLiteral("00")}});
    }
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("files"), files}};
}

void storeCatalogue(const ScratchHome& home, const QJsonArray& themes) {
    ASSERT_TRUE(writeFile(home.dataHome() + QStringLiteral("/Velta/Themes/themes.json"),
                          QJsonDocument(QJsonObject{{QStringLiteral("themes"), themes}}).toJson()));
}

void choose(const ScratchHome& home, int code, const QString& id) {
    ASSERT_TRUE(writeFile(home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json"),
                          QJsonDocument(QJsonObject{{QStringLiteral("wallpaper"), code},
                                                    {QStringLiteral("wallpaperFile"), id},
                                                    {QStringLiteral("wallpaperTimes"), true}})
                              .toJson()));
}

QStringList generated(const ScratchHome& home, const QString& pattern) {
    return QDir(home.dataHome() + QStringLiteral("/Velta/Wallpapers")).entryList({pattern});
}

// A theme chosen with time-of-day pictures on: the tick process paints it on the root and ends.
TEST(WallpaperTickDesktop, TheTickPaintsTheChosenThemeAndEnds) {
    ScratchHome home;
    const QColor orange(230, 120, 20);
    storeCatalogue(home, {storeTheme(home, QStringLiteral("lake"), orange)});
    choose(home, 100, QStringLiteral("lake"));

    const ProgramRun run =
        runProgram(home,
                   {QStringLiteral("DISPLAY=") + qEnvironmentVariable("DISPLAY"),
                    QStringLiteral("VELTA_TICK_FORCE=1"), QStringLiteral("XDG_CURRENT_DESKTOP=")},
                   {QStringLiteral("--wallpaper-tick")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QColor shown = rootPixel(700, 450);
    EXPECT_NEAR(shown.red(), orange.red(), 12) << shown.name().toStdString();
    EXPECT_NEAR(shown.green(), orange.green(), 12);
    EXPECT_NEAR(shown.blue(), orange.blue(), 12);
    EXPECT_FALSE(generated(home, QStringLiteral("lake-*.jpg")).isEmpty());
}

// A stand-in `gsettings` that keeps each key in a file next to it.
void installStandInGSettings(const QString& bin) {
    const QString script = bin + QStringLiteral("/gsettings");
    ASSERT_TRUE(writeFile(script, "#!/bin/sh\n"
                                  "keys=\"$(dirname \"$0\")/keys\"\n"
                                  "mkdir -p \"$keys\"\n"
                                  "case \"$1\" in\n"
                                  "get) cat \"$keys/$2 $3\" 2>/dev/null || exit 1 ;;\n"
                                  "set) printf '%s\\n' \"$4\" > \"$keys/$2 $3\" ;;\n"
                                  "*) exit 1 ;;\n"
                                  "esac\n"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A tick on GNOME sets its picture there; a later tick that paints the root (another desktop, another
// theme) must not tidy away the picture GNOME's setting still names.
TEST(WallpaperTickDesktop, APictureAnotherDesktopNamesIsNeverTidied) {
    ScratchHome home;
    const QString bin = home.path() + QStringLiteral("/bin");
    installStandInGSettings(bin);
    storeCatalogue(home, {storeTheme(home, QStringLiteral("lake"), QColor(230, 120, 20)),
                          storeTheme(home, QStringLiteral("pier"), QColor(20, 120, 230))});
    const QStringList environment{QStringLiteral("DISPLAY=") + qEnvironmentVariable("DISPLAY"),
                                  QStringLiteral("VELTA_TICK_FORCE=1"), QStringLiteral("VELTA_TIDY_AGE=0"),
                                  QStringLiteral("PATH=") + bin + u':' + qEnvironmentVariable("PATH")};

    choose(home, 100, QStringLiteral("lake"));
    ProgramRun run = runProgram(home, environment + QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME")},
                                {QStringLiteral("--wallpaper-tick")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString named =
        QString::fromUtf8(readFile(bin + QStringLiteral("/keys/org.gnome.desktop.background picture-uri")));
    ASSERT_TRUE(named.contains(QLatin1String("/Velta/Wallpapers/lake-"))) << named.toStdString();

    choose(home, 101, QStringLiteral("pier"));
    run = runProgram(home, environment + QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=")},
                     {QStringLiteral("--wallpaper-tick")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(generated(home, QStringLiteral("pier-*.jpg")).isEmpty()) << "the root shows the new theme";
    EXPECT_FALSE(generated(home, QStringLiteral("lake-*.jpg")).isEmpty()) << "GNOME still names this one";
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
