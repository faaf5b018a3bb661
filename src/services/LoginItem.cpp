#include "services/LoginItem.h"

#include "foundation/AtomicFile.h"
#include "foundation/ConfigQuoting.h"
#include "foundation/XdgPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace flurrin {
namespace {

// The value of `key` in the "[Desktop Entry]" group; none when absent.
std::optional<QString> desktopEntryValue(const QByteArray& text, QStringView key) {
    bool inEntry = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || line.startsWith(u'#') || equals < 0) continue;
        if (QStringView(line).left(equals).trimmed() == key) return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

LoginItem::LoginItem(QString entryPath, QString program)
    : entryPath_(std::move(entryPath))
    , program_(std::move(program)) {}

LoginItem LoginItem::standard() {
    return LoginItem(XdgPaths::configHome() +
                         QStringLiteral("/autostart/" FLURRIN_BUNDLE_ID ".login.desktop"),
                     QCoreApplication::applicationFilePath());
}

std::optional<QByteArray> LoginItem::entryText(const QString& program) {
    const std::optional<QString> exec = desktopExecValue(program);
    if (!exec) return std::nullopt;
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Flurrin\n"
                             "Icon=" FLURRIN_BUNDLE_ID "\n"
                             "Exec=") +
           exec->toUtf8() +
           QByteArrayLiteral("\n"
                             "X-GNOME-Autostart-enabled=true\n");
}

bool LoginItem::isEnabled() const {
    QFile file(entryPath_);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = file.readAll();
    return desktopEntryValue(text, u"Hidden") != QStringLiteral("true") &&
           desktopEntryValue(text, u"X-GNOME-Autostart-enabled") != QStringLiteral("false");
}

std::optional<QString> LoginItem::setEnabled(bool on) {
    if (!on) {
        QFile file(entryPath_);
        if (!file.exists() || file.remove()) return std::nullopt;
        return QStringLiteral("%1: %2").arg(entryPath_, file.errorString());
    }
    const std::optional<QByteArray> text = entryText(program_);
    if (!text) return QStringLiteral("%1: the path cannot be written into an autostart entry").arg(program_);
    const QString folder = QFileInfo(entryPath_).absolutePath();
    if (!QDir().mkpath(folder)) return QStringLiteral("%1: cannot create the folder").arg(folder);
    if (QString problem; !writeFileAtomically(entryPath_, *text, &problem))
        return QStringLiteral("%1: %2").arg(entryPath_, problem);
    return std::nullopt;
}

} // namespace flurrin
