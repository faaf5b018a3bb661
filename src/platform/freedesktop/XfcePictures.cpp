#include "platform/freedesktop/XfcePictures.h"

#include "platform/ProcessRunner.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace flurrin {
namespace {

const QString xfconf = QStringLiteral("xfconf-query");
const QString channel = QStringLiteral("xfce4-desktop");
// The image style that zooms the picture to cover the monitor.
const QString zoomed = QStringLiteral("5");

QString monitorPrefix(const QString& displayId) {
    return QStringLiteral("/backdrop/screen0/monitor") + displayId + u'/';
}

bool isLastImage(const QString& property) {
    static const QRegularExpression pattern(
        QStringLiteral("^/backdrop/screen\\d+/monitor[^/]+/workspace\\d+/last-image$"));
    return pattern.match(property).hasMatch();
}

} // namespace

XfcePictures::XfcePictures(ProcessRunner& processes)
    : processes_(processes) {}

QMap<QString, QString> XfcePictures::parseListing(const QByteArray& output) {
    QMap<QString, QString> properties;
    for (const QString& line : QString::fromUtf8(output).split(u'\n')) {
        const qsizetype gap = line.indexOf(u' ');
        if (!line.startsWith(u'/') || gap < 0) continue;
        properties.insert(line.left(gap), line.mid(gap).trimmed());
    }
    return properties;
}

void XfcePictures::list(std::function<void(std::optional<QMap<QString, QString>>)> done) {
    processes_.run(xfconf, {QStringLiteral("-c"), channel, QStringLiteral("-lv")},
                   [done = std::move(done)](int status, const QByteArray& output) {
                       done(status == 0 ? std::optional(parseListing(output)) : std::nullopt);
                   });
}

void XfcePictures::read(const std::vector<PictureDisplay>& displays,
                        std::function<void(DesktopPictureState)> done) {
    list([displays, done = std::move(done)](std::optional<QMap<QString, QString>> properties) {
        DesktopPictureState state;
        if (!properties) {
            done(state);
            return;
        }
        state.configured = QStringList{};
        for (auto it = properties->cbegin(); it != properties->cend(); ++it) {
            if (!isLastImage(it.key())) continue;
            state.configured->append(it.value());
            for (const PictureDisplay& d : displays)
                if (it.key().startsWith(monitorPrefix(d.id)) && !state.shown.contains(d.id))
                    state.shown[d.id] = it.value();
        }
        done(state);
    });
}

void XfcePictures::set(const PictureDisplay& display, const QString& path, PictureFit fit,
                       std::function<void(bool)> done) {
    if (!QFileInfo(path).isFile()) {
        done(false);
        return;
    }
    list([this, display, path, fit,
          done = std::move(done)](std::optional<QMap<QString, QString>> properties) {
        if (!properties) {
            done(false);
            return;
        }
        const QString prefix = monitorPrefix(display.id);
        QStringList workspaces;
        for (auto it = properties->cbegin(); it != properties->cend(); ++it)
            if (isLastImage(it.key()) && it.key().startsWith(prefix))
                workspaces << it.key().chopped(QStringLiteral("last-image").size());
        // A monitor the desktop has not configured yet starts with its first workspace.
        const bool create = workspaces.isEmpty();
        if (create) workspaces << prefix + QStringLiteral("workspace0/");
        std::vector<QStringList> commands;
        for (const QString& workspace : workspaces) {
            QStringList image{QStringLiteral("-c"), channel,
                              QStringLiteral("-p"), workspace + QStringLiteral("last-image"),
                              QStringLiteral("-s"), path};
            if (create) image << QStringLiteral("-n") << QStringLiteral("-t") << QStringLiteral("string");
            commands.push_back(image);
            if (fit == PictureFit::fill)
                commands.push_back({QStringLiteral("-c"), channel, QStringLiteral("-p"),
                                    workspace + QStringLiteral("image-style"), QStringLiteral("-s"), zoomed,
                                    QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("int")});
        }
        runAll(commands, done);
    });
}

// Runs the argument lists one after another; ok when every run succeeded.
void XfcePictures::runAll(std::vector<QStringList> commands, std::function<void(bool)> done, bool ok) {
    if (commands.empty()) {
        done(ok);
        return;
    }
    const QStringList arguments = commands.front();
    commands.erase(commands.begin());
    processes_.run(xfconf, arguments,
                   [this, commands = std::move(commands), done, ok](int status, const QByteArray&) {
                       runAll(commands, done, ok && status == 0);
                   });
}

} // namespace flurrin
