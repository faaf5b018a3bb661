#include "platform/freedesktop/PcmanfmPictures.h"

#include "foundation/XdgPaths.h"
#include "platform/ProcessRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace flurrin {
namespace {

// A settings file is a few kilobytes; anything far larger is not read.
constexpr qint64 settingsLimit = 1 << 20;

// GLib's key-file escapes: \s \n \t \r and \\.
QString unescapeKeyFile(QStringView value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar c = value[++i];
        out += c == u's'   ? QChar(u' ')
               : c == u'n' ? QChar(u'\n')
               : c == u't' ? QChar(u'\t')
               : c == u'r' ? QChar(u'\r')
                           : c;
    }
    return out;
}

} // namespace

PcmanfmPictures::Flavour PcmanfmPictures::lxqt() {
    return {QStringLiteral("pcmanfm-qt"),
            QStringLiteral("pcmanfm-qt/lxqt/settings.conf"),
            QStringLiteral("Desktop"),
            QStringLiteral("Wallpaper"),
            QStringLiteral("WallpaperMode"),
            QStringLiteral("zoom"),
            true};
}

PcmanfmPictures::Flavour PcmanfmPictures::lxde() {
    return {QStringLiteral("pcmanfm"),
            QStringLiteral("pcmanfm/LXDE/desktop-items-0.conf"),
            QStringLiteral("*"),
            QStringLiteral("wallpaper"),
            QStringLiteral("wallpaper_mode"),
            QStringLiteral("crop"),
            false};
}

PcmanfmPictures::PcmanfmPictures(ProcessRunner& processes, Flavour flavour, QStringList configFolders)
    : processes_(processes)
    , flavour_(std::move(flavour))
    , configFolders_(std::move(configFolders)) {}

QStringList PcmanfmPictures::standardConfigFolders() {
    QStringList folders{XdgPaths::configHome()};
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    folders << (dirs.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")}
                               : dirs.split(u':', Qt::SkipEmptyParts));
    return folders;
}

std::optional<QString> PcmanfmPictures::keyFileValue(const QByteArray& text, const QString& group,
                                                     const QString& key) {
    const QString header = u'[' + group + u']';
    bool inGroup = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == header;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inGroup && equals > 0 && QStringView(line).left(equals).trimmed() == key)
            return unescapeKeyFile(QStringView(line).mid(equals + 1).trimmed());
    }
    return std::nullopt;
}

void PcmanfmPictures::read(const std::vector<PictureDisplay>& displays,
                           std::function<void(DesktopPictureState)> done) {
    DesktopPictureState state;
    state.configured = QStringList{};
    // The user's settings, else the system's: the first file that names a picture.
    for (const QString& folder : configFolders_) {
        const QString path = folder + u'/' + flavour_.settingsFile;
        QFile file(path);
        if (!file.exists()) continue;
        if (file.size() > settingsLimit || !file.open(QIODevice::ReadOnly)) {
            done({}); // there, but unreadable: nothing is known
            return;
        }
        std::optional<QString> picture;
        QString mode;
        if (flavour_.qtSettings) {
            file.close();
            const QSettings settings(path, QSettings::IniFormat);
            const QString prefix = flavour_.group + u'/';
            if (settings.contains(prefix + flavour_.pictureKey))
                picture = settings.value(prefix + flavour_.pictureKey).toString();
            mode = settings.value(prefix + flavour_.modeKey).toString();
        } else {
            const QByteArray text = file.readAll();
            picture = keyFileValue(text, flavour_.group, flavour_.pictureKey);
            mode = keyFileValue(text, flavour_.group, flavour_.modeKey).value_or(QString());
        }
        if (!picture) continue;
        if (!picture->isEmpty()) {
            state.configured->append(*picture);
            DesktopPicture shown{*picture, {}, {}};
            if (!mode.isEmpty()) shown.options[flavour_.modeKey] = mode;
            for (const PictureDisplay& d : displays)
                state.shown[d.id] = shown;
        }
        break;
    }
    done(state);
}

void PcmanfmPictures::set(const PictureDisplay&, const DesktopPicture& picture, PictureFit fit,
                          std::function<void(bool)> done) {
    if (!QFileInfo(picture.path).isFile()) {
        done(false);
        return;
    }
    QStringList arguments{QStringLiteral("--set-wallpaper=") + picture.path};
    const auto own = picture.options.find(flavour_.modeKey);
    const QString mode = fit == PictureFit::fill        ? flavour_.coverMode
                         : own != picture.options.end() ? own->second
                                                        : QString();
    if (!mode.isEmpty()) arguments << QStringLiteral("--wallpaper-mode=") + mode;
    processes_.run(flavour_.program, arguments,
                   [done = std::move(done)](int status, const QByteArray&) { done(status == 0); });
}

} // namespace flurrin
