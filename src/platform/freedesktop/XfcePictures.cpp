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

const QRegularExpression& workspaceProperty() {
    static const QRegularExpression pattern(
        QStringLiteral("^/backdrop/screen\\d+/monitor[^/]+/(workspace\\d+)/(last-image|image-style)$"));
    return pattern;
}

// Workspace ("workspace<n>") -> value of `leaf` ("last-image" or "image-style"), for the monitor of
// `prefix`, or for every monitor when `prefix` is empty.
std::map<QString, QString> workspaceValues(const QMap<QString, QString>& properties, const QString& prefix,
                                           QStringView leaf) {
    std::map<QString, QString> values;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QRegularExpressionMatch match = workspaceProperty().match(it.key());
        if (match.hasMatch() && match.capturedView(2) == leaf && it.key().startsWith(prefix))
            values[prefix.isEmpty() ? it.key() : match.captured(1)] = it.value();
    }
    return values;
}

const QString lastImage = QStringLiteral("last-image");
const QString imageStyle = QStringLiteral("image-style");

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
        for (const auto& [property, path] : workspaceValues(*properties, {}, lastImage))
            state.configured->append(path);
        for (const PictureDisplay& d : displays) {
            DesktopPicture picture{{},
                                   workspaceValues(*properties, monitorPrefix(d.id), lastImage),
                                   workspaceValues(*properties, monitorPrefix(d.id), imageStyle)};
            if (picture.pictures.empty()) continue;
            // The first workspace's picture stands for the monitor.
            picture.path = picture.pictures.begin()->second;
            state.shown[d.id] = std::move(picture);
        }
        done(state);
    });
}

void XfcePictures::set(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
                       std::function<void(bool)> done) {
    if (!QFileInfo(picture.path).isFile()) {
        done(false);
        return;
    }
    list([this, display, picture, fit,
          done = std::move(done)](std::optional<QMap<QString, QString>> properties) {
        if (!properties) {
            done(false);
            return;
        }
        const QString prefix = monitorPrefix(display.id);
        QStringList workspaces;
        for (const auto& [workspace, path] : workspaceValues(*properties, prefix, lastImage))
            workspaces << workspace;
        // A monitor the desktop has not configured yet starts with its first workspace.
        const bool create = workspaces.isEmpty();
        if (create) workspaces << QStringLiteral("workspace0");
        const auto property = [&prefix](const QString& workspace, const QString& leaf) {
            return QStringList{QStringLiteral("-c"), channel, QStringLiteral("-p"),
                               prefix + workspace + u'/' + leaf};
        };
        std::vector<QStringList> commands;
        for (const QString& workspace : workspaces) {
            QString path = picture.path;
            QString style = zoomed;
            if (fit == PictureFit::restore) {
                // Each workspace's own picture while it is there, and its own style; a style the user
                // never set is left unset again.
                const auto own = picture.pictures.find(workspace);
                if (own != picture.pictures.end() && QFileInfo(own->second).isFile()) path = own->second;
                const auto ownStyle = picture.options.find(workspace);
                style = ownStyle != picture.options.end() ? ownStyle->second : QString();
            }
            QStringList image = property(workspace, lastImage) << QStringLiteral("-s") << path;
            if (create) image << QStringLiteral("-n") << QStringLiteral("-t") << QStringLiteral("string");
            commands.push_back(image);
            if (!style.isEmpty())
                commands.push_back(property(workspace, imageStyle)
                                   << QStringLiteral("-s") << style << QStringLiteral("-n")
                                   << QStringLiteral("-t") << QStringLiteral("int"));
            else if (properties->contains(prefix + workspace + u'/' + imageStyle))
                commands.push_back(property(workspace, imageStyle) << QStringLiteral("-r"));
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
