// Build tool: what lets the desktop list and show Flurrin. It paints the application's icon into the
// hicolor theme's sizes and writes the launcher and the AppStream metadata from their templates with
// the texts of every interface language.
//   flurrin-desktop-files icons SHARE_FOLDER       (SHARE_FOLDER/icons/hicolor/<n>x<n>/apps/<id>.png)
//   flurrin-desktop-files expand TEMPLATE OUTPUT   (a .desktop or an XML template)
//
// In a template, the line `Key=L(<Ukrainian text>)` of a desktop entry, or `<tag>L(<Ukrainian text>)</tag>`
// of an XML file, becomes one line per language: English as the default, then each of the others with
// its code (`Key[de]=…`, `<tag xml:lang="de">…</tag>`). A text that is not in the table stops the build.
#include "foundation/Lang.h"
#include "foundation/Strings.h"
#include "shell/AppIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>

using namespace flurrin;

namespace {

// The sizes desktops ask the hicolor theme for, from the menu's smallest to a software centre's largest.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

int fail(const QString& message) {
    std::fprintf(stderr, "flurrin-desktop-files: %s\n", qPrintable(message));
    return 1;
}

int paintIcons(const QString& share) {
    for (const int size : iconSizes) {
        const QString folder = QStringLiteral("%1/icons/hicolor/%2x%2/apps").arg(share).arg(size);
        const QString path = folder + QStringLiteral("/" FLURRIN_BUNDLE_ID ".png");
        if (!QDir().mkpath(folder) || !appIcon(size).save(path, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(path));
    }
    return 0;
}

QString desktopEntryEscaped(QString text) {
    return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}

// The lines that stand for one translated line of the template; none when the key is not in the table.
std::optional<QStringList> translatedLines(const QRegularExpressionMatch& line, bool xml) {
    const QString indent = line.captured(1);
    const QString name = line.captured(2);
    const QString key = line.captured(3);
    if (!strings::table().contains(key.toStdU16String())) return std::nullopt;
    const auto lineFor = [&](Lang lang, bool isDefault) {
        const QString text = translate(key, lang);
        if (xml) {
            const QString attribute =
                isDefault ? QString() : QStringLiteral(" xml:lang=\"%1\"").arg(rawValue(lang));
            return QStringLiteral("%1<%2%3>%4</%2>").arg(indent, name, attribute, text.toHtmlEscaped());
        }
        const QString locale = isDefault ? QString() : QStringLiteral("[%1]").arg(rawValue(lang));
        return QStringLiteral("%1%2%3=%4").arg(indent, name, locale, desktopEntryEscaped(text));
    };
    QStringList lines{lineFor(Lang::en, true)};
    for (const Lang lang : allLangs)
        if (lang != Lang::en) lines << lineFor(lang, false);
    return lines;
}

int expand(const QString& templatePath, const QString& outputPath) {
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read %1").arg(templatePath));
    const bool xml = templatePath.contains(QStringLiteral(".xml"));
    static const QRegularExpression entryLine(QStringLiteral(R"(^(\s*)([A-Za-z0-9-]+)=L\((.+)\)$)"));
    static const QRegularExpression xmlLine(QStringLiteral(R"(^(\s*)<([a-z_]+)>L\((.+)\)</\2>$)"));
    QStringList out;
    const QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = (xml ? xmlLine : entryLine).match(lines.at(i));
        if (!match.hasMatch()) {
            out << lines.at(i);
            continue;
        }
        const auto translated = translatedLines(match, xml);
        if (!translated)
            return fail(QStringLiteral("%1:%2: \"%3\" is not in the text table")
                            .arg(templatePath)
                            .arg(i + 1)
                            .arg(match.captured(3)));
        out << *translated;
    }
    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(out.join(u'\n').toUtf8()) < 0 || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(outputPath));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Painting needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 2 && args.first() == u"icons") return paintIcons(args.at(1));
    if (args.size() == 3 && args.first() == u"expand") return expand(args.at(1), args.at(2));
    std::fprintf(stderr, "usage: flurrin-desktop-files icons SHARE_FOLDER\n"
                         "       flurrin-desktop-files expand TEMPLATE OUTPUT\n");
    return 2;
}
