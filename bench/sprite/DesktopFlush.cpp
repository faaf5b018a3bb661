// flush_bench: shows the steady-snow scene in a transparent, frameless sprite window over the whole
// screen for a while at 60 frames per second, flushing each frame's changes the chosen way, then
// prints how many frames it drew and their mean dirty area. scripts/bench-desktop runs it on the
// test desktop and reads the processor time of this client, the X server and the compositor.
//
//   flush_bench [--flush exact|bands|whole|adaptive] [--seconds N] [--warmup N] [--tile POINTS] [--flakes N]
// The figures count the frames after the warm-up only.
#include "SteadySnow.h"
#include "sprite/SpriteWindow.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <map>

using namespace flurrin;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    args.addHelpOption();
    const QCommandLineOption flushOption(
        QStringLiteral("flush"), QStringLiteral("exact, bands, whole or adaptive (the window's default)"),
        QStringLiteral("mode"), QStringLiteral("adaptive"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("how long to run"),
                                           QStringLiteral("seconds"), QStringLiteral("20"));
    const QCommandLineOption tileOption(QStringLiteral("tile"),
                                        QStringLiteral("renderer tile size in points"),
                                        QStringLiteral("points"), QString::number(Renderer().tileSize()));
    const QCommandLineOption flakesOption(QStringLiteral("flakes"), QStringLiteral("flakes in the scene"),
                                          QStringLiteral("count"), QStringLiteral("320"));
    const QCommandLineOption warmupOption(QStringLiteral("warmup"),
                                          QStringLiteral("seconds before the frames are counted"),
                                          QStringLiteral("seconds"), QStringLiteral("0"));
    args.addOptions({flushOption, secondsOption, warmupOption, tileOption, flakesOption});
    args.process(app);

    const std::map<QString, SpriteWindow::Flush> modes{
        {QStringLiteral("exact"), SpriteWindow::Flush::Exact},
        {QStringLiteral("bands"), SpriteWindow::Flush::Bands},
        {QStringLiteral("whole"), SpriteWindow::Flush::Whole},
        {QStringLiteral("adaptive"), SpriteWindow::Flush::Adaptive}};
    const auto mode = modes.find(args.value(flushOption));
    bool secondsOk = false, warmupOk = false, tileOk = false, flakesOk = false;
    const double seconds = args.value(secondsOption).toDouble(&secondsOk);
    const double warmup = args.value(warmupOption).toDouble(&warmupOk);
    const int tile = args.value(tileOption).toInt(&tileOk);
    const int flakes = args.value(flakesOption).toInt(&flakesOk);
    if (mode == modes.end() || !secondsOk || seconds <= 0 || !warmupOk || warmup < 0 || warmup >= seconds ||
        !tileOk || tile < 0 || !flakesOk || flakes < 0 || flakes > 100000) {
        std::fprintf(stderr, "flush_bench: bad arguments (see --help)\n");
        return 2;
    }

    SpriteWindow window;
    QSurfaceFormat format = window.format();
    format.setAlphaBufferSize(8);
    window.setFormat(format);
    window.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.setFlushMode(mode->second);
    window.renderer().setTileSize(tile);
    window.presentScene(std::make_shared<bench::SteadySnow>(flakes, window.size()));

    long long frames = 0;
    double area = 0, rects = 0;
    bool counting = warmup == 0;
    QTimer::singleShot(static_cast<int>(warmup * 1000), &app, [&] { counting = true; });
    QObject::connect(&window.ticker(), &SceneTicker::frame, &window, [&] {
        if (!counting) return;
        const auto& stats = window.renderer().stats();
        ++frames;
        area += static_cast<double>(stats.dirtyArea);
        rects += stats.dirtyRects;
    });
    window.show();
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
    const int status = app.exec();
    const double pixels = static_cast<double>(window.width()) * window.height();
    std::printf("flush=%s frames=%lld fps=%.1f dirty_area_pct=%.1f dirty_rects=%.0f\n",
                qPrintable(mode->first), frames, static_cast<double>(frames) / (seconds - warmup),
                frames ? 100 * area / frames / pixels : 0.0, frames ? rects / frames : 0.0);
    return status;
}
