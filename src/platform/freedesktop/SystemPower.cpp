#include "platform/freedesktop/SystemPower.h"

#include "foundation/Log.h"
#include "platform/freedesktop/AsyncBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <cmath>

namespace flurrin {

namespace {

// UPower's device kinds and states.
constexpr uint upowerBattery = 2;
constexpr uint upowerDischarging = 2;
constexpr uint upowerEmpty = 3;
constexpr uint upowerPendingDischarge = 6;

QString readLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readLine(256)).trimmed();
}

std::optional<long long> readNumber(const QString& path) {
    bool ok = false;
    const long long v = readLine(path).toLongLong(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

} // namespace

SystemPower::SystemPower(QString sysfsRoot)
    : sysfsRoot_(std::move(sysfsRoot)) {}

std::vector<Battery> SystemPower::readSysfs(const QString& root) {
    std::vector<Battery> out;
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString base = dir.absoluteFilePath(name) + QLatin1Char('/');
        if (readLine(base + QStringLiteral("type")) != u"Battery") continue;
        // "Device" scope marks a battery of a mouse or a headset, not the machine's.
        if (readLine(base + QStringLiteral("scope")) == u"Device") continue;
        Battery b;
        b.discharging = readLine(base + QStringLiteral("status")) == u"Discharging";
        if (const auto capacity = readNumber(base + QStringLiteral("capacity"))) {
            b.current = static_cast<int>(std::clamp(*capacity, 0LL, 100LL));
        } else {
            // Older drivers give the charge in energy or in charge units only.
            auto now = readNumber(base + QStringLiteral("energy_now"));
            auto full = readNumber(base + QStringLiteral("energy_full"));
            if (!now || !full) {
                now = readNumber(base + QStringLiteral("charge_now"));
                full = readNumber(base + QStringLiteral("charge_full"));
            }
            if (!now || !full || *full < 0 || *now < 0) continue;
            // Scaled to a percentage so the sums stay within int.
            b.maximum = *full > 0 ? 100 : 0;
            b.current = *full > 0 ? static_cast<int>(std::min(*now * 100 / *full, 100LL)) : 0;
        }
        out.push_back(b);
    }
    return out;
}

void SystemPower::refresh() {
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || upowerMissing_)
        batteries_ = readSysfs(sysfsRoot_);
    else
        askUPower();
    if (bus.isConnected() && !profileMissing_) askProfile();
}

void SystemPower::askUPower() {
    if (upowerPending_) return;
    upowerPending_ = true;
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.UPower"),
        QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    m << QStringLiteral("org.freedesktop.UPower.Device");
    callAsync(QDBusConnection::systemBus(), m, this, [this](const QDBusMessage& reply) {
        upowerPending_ = false;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            if (serviceAbsent(reply)) {
                dlog([] { return "power: no UPower on the system bus, reading sysfs"; });
                upowerMissing_ = true;
                batteries_ = readSysfs(sysfsRoot_);
            }
            return;
        }
        const QVariantMap p = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        std::vector<Battery> found;
        if (p.value(QStringLiteral("Type")).toUInt() == upowerBattery &&
            p.value(QStringLiteral("IsPresent")).toBool()) {
            const double percent = p.value(QStringLiteral("Percentage")).toDouble();
            const uint state = p.value(QStringLiteral("State")).toUInt();
            Battery b;
            b.current =
                std::isfinite(percent) ? static_cast<int>(std::clamp(std::floor(percent), 0.0, 100.0)) : 100;
            b.discharging =
                state == upowerDischarging || state == upowerEmpty || state == upowerPendingDischarge;
            found.push_back(b);
        }
        batteries_ = std::move(found);
    });
}

void SystemPower::askProfile() {
    if (profilePending_) return;
    profilePending_ = true;
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    m << QStringLiteral("net.hadess.PowerProfiles") << QStringLiteral("ActiveProfile");
    callAsync(QDBusConnection::systemBus(), m, this, [this](const QDBusMessage& reply) {
        profilePending_ = false;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            if (serviceAbsent(reply)) profileMissing_ = true;
            lowPower_ = false;
            return;
        }
        lowPower_ =
            qdbus_cast<QDBusVariant>(reply.arguments().value(0)).variant().toString() == u"power-saver";
    });
}

} // namespace flurrin
