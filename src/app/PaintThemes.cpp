// Build tool: paints the built-in themes (the painted village) into a folder and writes their
// catalogue. Each theme is painted by a child process of its own, so the themes paint side by side.
//   flurrin-paint-themes FOLDER [WIDTHxHEIGHT]
//   flurrin-paint-themes --theme ID FOLDER WIDTHxHEIGHT   (one theme; its entry on standard output)
#include "wallpaper/village/PaintedThemes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace flurrin;

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "flurrin-paint-themes: %s\n", qPrintable(message));
    return 1;
}

std::optional<QSize> sizeFrom(const QString& text) {
    const auto match = QRegularExpression(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$")).match(text);
    if (!match.hasMatch()) return std::nullopt;
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

int paintOne(const QString& id, const QString& folder, QSize size) {
    const auto& themes = PaintedThemes::all();
    const auto theme = std::find_if(themes.begin(), themes.end(), [&](const auto& t) { return t.id == id; });
    if (theme == themes.end()) return fail(QStringLiteral("no theme ") + id);
    const PaintedThemes::Painted painted = PaintedThemes::paintTheme(folder, size, *theme);
    if (!painted.error.isEmpty()) return fail(painted.error);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) return fail(QStringLiteral("cannot write the entry"));
    out.write(QJsonDocument(painted.entry).toJson(QJsonDocument::Compact));
    return 0;
}

int paintAll(const QString& folder, QSize size) {
    QFile::remove(QDir(folder).filePath(QStringLiteral("themes.json")));
    const QString sizeText = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    std::vector<std::unique_ptr<QProcess>> children;
    for (const auto& theme : PaintedThemes::all()) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--theme"), theme.id, folder, sizeText});
        children.push_back(std::move(child));
    }
    QJsonArray entries;
    for (const auto& child : children) {
        if (!child->waitForFinished(-1) || child->exitStatus() != QProcess::NormalExit ||
            child->exitCode() != 0)
            return fail(QStringLiteral("a theme could not be painted"));
        entries.append(QJsonDocument::fromJson(child->readAllStandardOutput()).object());
    }
    if (const auto failure = PaintedThemes::writeCatalogue(folder, entries)) return fail(*failure);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Painting needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString theme;
    if (args.size() >= 2 && args.first() == u"--theme") {
        theme = args.at(1);
        args = args.mid(2);
    }
    const auto size = args.size() == 2 ? sizeFrom(args.at(1)) : std::optional<QSize>(QSize(2560, 1440));
    if (args.isEmpty() || args.size() > 2 || !size) {
        std::fprintf(stderr, "usage: flurrin-paint-themes [--theme ID] FOLDER [WIDTHxHEIGHT]\n");
        return 2;
    }
    return theme.isEmpty() ? paintAll(args.first(), *size) : paintOne(theme, args.first(), *size);
}
