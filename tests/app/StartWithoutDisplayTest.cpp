#include "ProgramRun.h"
#include "support/ScratchHome.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace flurrin::test;

namespace {

// A display number no X server on this machine listens on.
QString freeDisplayNumber() {
    for (int n = 600;; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QString::number(n);
}

TEST(StartWithoutDisplay, AnUnreachableDisplayEndsWithStatusOneAndAClearLine) {
    const QString n = freeDisplayNumber();
    for (const QString& display :
         {QStringLiteral(":") + n, QStringLiteral("127.0.0.1:") + n, QStringLiteral("/nonexistent/socket:0"),
          QStringLiteral("not a display")}) {
        SCOPED_TRACE(display.toStdString());
        ScratchHome home;
        const ProgramRun run =
            runProgram(home, {QStringLiteral("DISPLAY=") + display, QStringLiteral("QT_QPA_PLATFORM=")});
        EXPECT_EQ(run.status, 1) << "an exit, not an abort: " << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("flurrin: cannot reach the X11 display \"") + display +
                                       QStringLiteral("\": ")))
            << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << "one line";
    }
}

TEST(StartWithoutDisplay, HelpAndVersionStillAnswerBesideUnknownArguments) {
    ScratchHome home;
    EXPECT_EQ(runProgram(home, {}, {QStringLiteral("--extra"), QStringLiteral("--version")}).out,
              QStringLiteral("Flurrin " FLURRIN_VERSION "\n"));
    EXPECT_TRUE(runProgram(home, {}, {QStringLiteral("--extra"), QStringLiteral("--help")})
                    .out.startsWith(QStringLiteral("Usage: flurrin")));
}

// The wallpaper agent may fire when no one is logged in to a display: nothing to do, nothing to say.
TEST(StartWithoutDisplay, TheWallpaperTickEndsQuietlyWithStatusZero) {
    ScratchHome home;
    for (const QString& display : {QString(), QStringLiteral(":") + freeDisplayNumber()}) {
        SCOPED_TRACE(display.toStdString());
        const ProgramRun run =
            runProgram(home, {QStringLiteral("DISPLAY=") + display, QStringLiteral("QT_QPA_PLATFORM=")},
                       {QStringLiteral("--wallpaper-tick")});
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

} // namespace
