#include "app/DeveloperSwitches.h"

#include "app/AppServices.h"
#include "foundation/Clock.h"
#include "foundation/SkyClock.h"
#include "foundation/WallTime.h"
#include "scene/art/ArtExport.h"
#include "services/SaverInstall.h"
#include "shell/LaunchSequence.h"
#include "wallpaper/village/VillageSnapshot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace flurrin {

void printPhaseTable(QTextStream& out, double dayStart) {
    for (int k = 10; k <= 45; ++k) {
        const double date = dayStart + k * 1800.0;
        const DayPhase phase = WallTime::phase(date);
        const SkyClock::Place place = SkyClock::location();
        const SkyClock sky(date, place.lat, place.lon);
        out << QString::asprintf("%02d:%02d  sun %5.1f°  ", k / 2, k % 2 ? 30 : 0, sky.sunElevation)
            << phase.from << QStringLiteral(" → ") << phase.to << QString::asprintf(" %.2f", phase.fraction)
            << '\n';
    }
}

bool exerciseSaverStore(QTextStream& out) {
    SaverInstall saver;
    const auto word = [](bool value) { return value ? "true" : "false"; };
    out << "before selected: " << word(saver.isSelected()) << '\n';
    const bool selected = saver.select();
    out << "select: " << word(selected) << '\n';
    out << "after selected: " << word(saver.isSelected()) << '\n';
    return selected;
}

int snapshotHeight(const QString& text) {
    constexpr int fallback = 1500;
    bool ok = false;
    const double h = text.toDouble(&ok);
    // A height that is no number, or none a picture can have, takes the default.
    if (!ok || !std::isfinite(h) || h < 1 || h > 20000) return fallback;
    return static_cast<int>(std::lround(h));
}

// A switch that could not do its work says why on standard error; the exit status is then 1.
int failed(const QString& why) {
    QTextStream(stderr) << "flurrin: " << why << '\n';
    return 1;
}

std::optional<int> runDeveloperSwitch(QTextStream& out, int& argc, char** argv) {
    if (qEnvironmentVariableIsSet("FLURRIN_WALLPAPER_STORE")) {
        // The carried screen saver is found beside the executable.
        const QCoreApplication app(argc, argv);
        if (exerciseSaverStore(out)) return 0;
        out.flush();
        return failed(QStringLiteral("could not select the screen saver in %1")
                          .arg(qEnvironmentVariable("FLURRIN_WALLPAPER_STORE")));
    }
    if (qEnvironmentVariableIsSet("VELTA_PHASES")) {
        const auto now = localDateTime(clock().wall());
        printPhaseTable(out, static_cast<double>(now.date().startOfDay().toSecsSinceEpoch()));
        return 0;
    }
    if (qEnvironmentVariableIsSet("VELTA_ART_EXPORT")) {
        // The art is drawn offscreen, so the export needs no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        const QGuiApplication app(argc, argv);
        const QString folder = qEnvironmentVariable("VELTA_ART_EXPORT");
        if (!QFileInfo(folder).isDir())
            return failed(QStringLiteral("no folder %1 to write the art into").arg(folder));
        if (!exportArt(folder))
            return failed(QStringLiteral("some pictures could not be written into %1").arg(folder));
        return 0;
    }
    if (qEnvironmentVariableIsSet("VELTA_MAIN_SNAPSHOT")) {
        // The window is rendered offscreen: no display needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        const QApplication app(argc, argv);
        const QString path = qEnvironmentVariable("VELTA_MAIN_SNAPSHOT");
        AppServices services;
        // A configured news item shows as its banner.
        services.news.fetch();
        if (!services.ui.renderMainSnapshot(path, snapshotHeight(qEnvironmentVariable("VELTA_SNAPSHOT_H"))))
            return failed(QStringLiteral("could not write the main window's picture to %1").arg(path));
        return 0;
    }
    if (qEnvironmentVariableIsSet("VELTA_WELCOME_SNAPSHOT")) {
        // The guide is rendered offscreen: no display needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        const QApplication app(argc, argv);
        const QString path = qEnvironmentVariable("VELTA_WELCOME_SNAPSHOT");
        AppServices services;
        if (!services.ui.renderWelcomeSnapshot(path, LaunchSequence::guidePageSwitch().value_or(0)))
            return failed(QStringLiteral("could not write the guide's picture to %1").arg(path));
        return 0;
    }
    if (qEnvironmentVariableIsSet("VELTA_SNAPSHOT")) {
        // Without a display the village is painted offscreen at 1440 x 900.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        const QGuiApplication app(argc, argv);
        const QScreen* screen =
            QGuiApplication::platformName() == u"offscreen" ? nullptr : app.primaryScreen();
        const auto now = localDateTime(clock().wall());
        const QString folder = qEnvironmentVariable("VELTA_SNAPSHOT");
        if (!QFileInfo(folder).isDir())
            return failed(QStringLiteral("no folder %1 to write the pictures into").arg(folder));
        if (!snapshotDay(folder, screen ? QSizeF(screen->size()) : QSizeF(1440, 900),
                         static_cast<double>(now.date().startOfDay().toSecsSinceEpoch())))
            return failed(QStringLiteral("some pictures could not be written into %1").arg(folder));
        return 0;
    }
    return std::nullopt;
}

} // namespace flurrin
