// Build tool: paints the built-in themes (the painted village) into a folder.
//   flurrin-paint-themes FOLDER [WIDTHxHEIGHT]
#include "wallpaper/village/PaintedThemes.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    // Painting needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QSize size(2560, 1440);
    if (args.size() >= 3) {
        const auto match = QRegularExpression(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$")).match(args.at(2));
        if (!match.hasMatch()) {
            std::fprintf(stderr, "flurrin-paint-themes: the size must look like 2560x1440\n");
            return 2;
        }
        size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    }
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: flurrin-paint-themes FOLDER [WIDTHxHEIGHT]\n");
        return 2;
    }
    if (const auto failure = flurrin::PaintedThemes::paint(args.at(1), size)) {
        std::fprintf(stderr, "flurrin-paint-themes: %s\n", qPrintable(*failure));
        return 1;
    }
    return 0;
}
