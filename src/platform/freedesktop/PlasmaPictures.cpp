#include "platform/freedesktop/PlasmaPictures.h"

#include "foundation/XdgPaths.h"
#include "platform/ProcessRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace flurrin {
namespace {

// The shell's configuration is a few kilobytes; anything far larger is not read.
constexpr qint64 configLimit = 4 << 20;

// A configured image as a file path: file:// addresses and plain paths; none for anything else.
std::optional<QString> pathOf(const QString& image) {
    if (image.startsWith(u'/')) return image;
    const QUrl url(image);
    return url.isLocalFile() ? std::optional<QString>(url.toLocalFile()) : std::nullopt;
}

QString imageValue(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// The desktops of `display`'s monitor: those whose screen has its geometry; every desktop when none has
// (a monitor that Plasma measures otherwise, such as a scaled one).
std::vector<PlasmaPictures::Desktop> onMonitor(const std::vector<PlasmaPictures::Desktop>& desktops,
                                               const PictureDisplay& display) {
    std::vector<PlasmaPictures::Desktop> mine;
    for (const auto& d : desktops)
        if (d.screen == display.geometry) mine.push_back(d);
    return mine.empty() ? desktops : mine;
}

// Every image the configuration file names.
std::optional<QStringList> imagesInConfig(const QString& file) {
    QFile config(file);
    if (!config.exists()) return QStringList{};
    if (config.size() > configLimit || !config.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList images;
    for (const QByteArray& line : config.readAll().split('\n'))
        if (line.startsWith("Image="))
            if (const auto path = pathOf(QString::fromUtf8(line.mid(6)).trimmed())) images << *path;
    return images;
}

} // namespace

PlasmaPictures::PlasmaPictures(ProcessRunner& processes, QString configFile)
    : processes_(processes)
    , configFile_(std::move(configFile)) {}

QString PlasmaPictures::standardConfigFile() {
    return XdgPaths::configHome() + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc");
}

void PlasmaPictures::evaluate(const QString& script, std::function<void(int, const QByteArray&)> done) {
    processes_.run(QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--print-reply=literal"),
                    QStringLiteral("--reply-timeout=10000"), QStringLiteral("--dest=org.kde.plasmashell"),
                    QStringLiteral("/PlasmaShell"), QStringLiteral("org.kde.PlasmaShell.evaluateScript"),
                    QStringLiteral("string:") + script},
                   std::move(done));
}

// Every desktop on a screen, one line each; texts are URI-encoded, so a line holds no blank, quote or
// line break of its own whatever the configuration says.
QString PlasmaPictures::readScript() {
    return QStringLiteral(
        "var current = currentActivity();\n"
        "var activityIds = activities();\n"
        "for (var a = 0; a < activityIds.length; ++a) {\n"
        "  var ds = desktopsForActivity(activityIds[a]);\n"
        "  for (var i = 0; i < ds.length; ++i) {\n"
        "    var d = ds[i];\n"
        "    if (d.screen < 0) continue;\n"
        "    var g = screenGeometry(d.screen);\n"
        "    d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
        "    print(['desktop', activityIds[a] == current ? 1 : 0, encodeURIComponent(activityIds[a]),\n"
        "           g.x, g.y, g.width, g.height, encodeURIComponent(d.wallpaperPlugin),\n"
        "           encodeURIComponent(String(d.readConfig('Image', ''))),\n"
        "           encodeURIComponent(String(d.readConfig('FillMode', '')))].join(' '));\n"
        "  }\n"
        "}\n");
}

std::vector<PlasmaPictures::Desktop> PlasmaPictures::parseDesktops(const QByteArray& printed) {
    std::vector<Desktop> desktops;
    const auto text = [](const QString& encoded) { return QUrl::fromPercentEncoding(encoded.toUtf8()); };
    for (const QByteArray& line : printed.split('\n')) {
        // The reply may be indented; empty texts at the end of a line are words too.
        const qsizetype start = line.indexOf("desktop ");
        const QStringList words = QString::fromUtf8(line.mid(start)).split(u' ');
        if (start < 0 || words.size() != 10) continue;
        const auto number = [&words](int i) { return static_cast<int>(std::lround(words[i].toDouble())); };
        desktops.push_back({text(words[2]), words[1] == QLatin1String("1"),
                            QRect(number(3), number(4), number(5), number(6)), text(words[7]), text(words[8]),
                            text(words[9])});
    }
    return desktops;
}

// The wanted pictures go into the script as one JSON literal, which is also a JavaScript literal, with
// the addresses percent-encoded: nothing in a path can become code.
QString PlasmaPictures::setScript(const PictureDisplay& display, const DesktopPicture& picture,
                                  PictureFit fit) {
    QJsonObject activities;
    if (fit == PictureFit::restore) {
        for (const auto& [activity, path] : picture.pictures) {
            QJsonObject own;
            if (QFileInfo::exists(path)) own.insert(QStringLiteral("image"), imageValue(path));
            if (const auto mode = picture.options.find(activity); mode != picture.options.end())
                own.insert(QStringLiteral("fillMode"), mode->second);
            activities.insert(activity, own);
        }
    }
    const QJsonObject want{{QStringLiteral("x"), display.geometry.x()},
                           {QStringLiteral("y"), display.geometry.y()},
                           {QStringLiteral("width"), display.geometry.width()},
                           {QStringLiteral("height"), display.geometry.height()},
                           {QStringLiteral("image"), imageValue(picture.path)},
                           {QStringLiteral("fillMode"), fit == PictureFit::fill ? coverMode : QString()},
                           {QStringLiteral("activities"), activities}};
    return QStringLiteral("var want = ") +
           QString::fromUtf8(QJsonDocument(want).toJson(QJsonDocument::Compact)) +
           QStringLiteral(";\n"
                          "var all = [];\n"
                          "var activityIds = activities();\n"
                          "for (var a = 0; a < activityIds.length; ++a) {\n"
                          "  var ds = desktopsForActivity(activityIds[a]);\n"
                          "  for (var i = 0; i < ds.length; ++i)\n"
                          "    if (ds[i].screen >= 0) all.push({activity: activityIds[a], desktop: ds[i]});\n"
                          "}\n"
                          "var mine = all.filter(function (e) {\n"
                          "  var g = screenGeometry(e.desktop.screen);\n"
                          "  return g.x == want.x && g.y == want.y && g.width == want.width && "
                          "g.height == want.height;\n"
                          "});\n"
                          "if (mine.length == 0) mine = all;\n"
                          "mine.forEach(function (e) {\n"
                          "  var own = want.activities[e.activity] || {};\n"
                          "  var d = e.desktop;\n"
                          "  d.wallpaperPlugin = 'org.kde.image';\n"
                          "  d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
                          "  d.writeConfig('Image', own.image || want.image);\n"
                          "  var fill = own.fillMode || want.fillMode;\n"
                          "  if (fill) d.writeConfig('FillMode', fill);\n"
                          "});\n"
                          "print('set ' + mine.length);\n");
}

void PlasmaPictures::read(const std::vector<PictureDisplay>& displays,
                          std::function<void(DesktopPictureState)> done) {
    evaluate(readScript(), [this, displays, done = std::move(done)](int status, const QByteArray& output) {
        DesktopPictureState state;
        if (status != 0) {
            // The shell is not there: its configuration still names what it will show.
            state.configured = imagesInConfig(configFile_);
            done(state);
            return;
        }
        const std::vector<Desktop> desktops = parseDesktops(output);
        state.configured = QStringList{};
        for (const Desktop& d : desktops)
            if (const auto path = pathOf(d.image)) state.configured->append(*path);
        for (const PictureDisplay& display : displays) {
            DesktopPicture picture;
            for (const Desktop& d : onMonitor(desktops, display)) {
                const auto path = d.plugin == QLatin1String("org.kde.image") ? pathOf(d.image) : std::nullopt;
                if (!path) continue;
                picture.pictures.try_emplace(d.activity, *path);
                if (!d.fillMode.isEmpty()) picture.options.try_emplace(d.activity, d.fillMode);
                if (d.currentActivity && picture.path.isEmpty()) picture.path = *path;
            }
            if (!picture.path.isEmpty()) state.shown[display.id] = std::move(picture);
        }
        done(state);
    });
}

void PlasmaPictures::set(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
                         std::function<void(bool)> done) {
    // A user's own picture may be one of the desktop's picture folders; ours are always files.
    const QFileInfo file(picture.path);
    if (fit == PictureFit::fill ? !file.isFile() : !file.exists()) {
        done(false);
        return;
    }
    evaluate(setScript(display, picture, fit),
             [done = std::move(done)](int status, const QByteArray&) { done(status == 0); });
}

} // namespace flurrin
