#include "foundation/Defaults.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <cmath>
#include <sys/stat.h>

namespace flurrin {

Defaults::Defaults(QString filePath, double recheckSeconds)
    : path_(std::move(filePath))
    , recheckSeconds_(recheckSeconds) {}

QString Defaults::standardPath() {
    return XdgPaths::configHome() + QStringLiteral("/" FLURRIN_BUNDLE_ID "/defaults.json");
}

Defaults& Defaults::standard() {
    static Defaults instance(standardPath());
    return instance;
}

void Defaults::registerDefaults(const QJsonObject& values) {
    std::lock_guard lock(mutex_);
    for (auto it = values.begin(); it != values.end(); ++it)
        registered_.insert(it.key(), it.value());
}

std::optional<Defaults::FileStamp> Defaults::stampOnDisk() const {
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, static_cast<qint64>(st.st_size),
                     static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

void Defaults::load() const {
    stamp_ = stampOnDisk();
    stored_ = {};
    loaded_ = true;
    if (!stamp_) return;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        systemLog(QStringLiteral("settings: cannot read %1: %2").arg(path_, file.errorString()));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        // A damaged file reads as empty; it is replaced only by the next real write.
        if (stamp_->size > 0)
            systemLog(
                QStringLiteral("settings: ignoring unreadable %1 (%2)").arg(path_, error.errorString()));
        return;
    }
    stored_ = doc.object();
}

void Defaults::refreshIfChanged() const {
    if (!loaded_) {
        load();
        nextCheck_ = clock().media() + recheckSeconds_;
        return;
    }
    const double now = clock().media();
    if (now < nextCheck_) return;
    nextCheck_ = now + recheckSeconds_;
    if (stampOnDisk() != stamp_) load();
}

void Defaults::invalidate() {
    std::lock_guard lock(mutex_);
    nextCheck_ = -1;
}

QJsonValue Defaults::lookup(const QString& key) const {
    std::lock_guard lock(mutex_);
    refreshIfChanged();
    return stored_.value(key);
}

QJsonValue Defaults::storedValue(const QString& key) const {
    return lookup(key);
}

bool Defaults::contains(const QString& key) const {
    return !lookup(key).isUndefined();
}

bool Defaults::boolValue(const QString& key) const {
    const QJsonValue v = lookup(key);
    if (v.isBool()) return v.toBool();
    return registered_.value(key).toBool(false);
}

qint64 Defaults::intValue(const QString& key) const {
    const auto asInt = [](const QJsonValue& v) -> std::optional<qint64> {
        if (!v.isDouble()) return std::nullopt;
        const double d = std::trunc(v.toDouble());
        // Only values that fit: converting an out-of-range double to an integer is undefined.
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
        return static_cast<qint64>(d);
    };
    if (auto stored = asInt(lookup(key))) return *stored;
    return asInt(registered_.value(key)).value_or(0);
}

double Defaults::doubleValue(const QString& key) const {
    const QJsonValue v = lookup(key);
    if (v.isDouble() && std::isfinite(v.toDouble())) return v.toDouble();
    return registered_.value(key).toDouble(0);
}

std::optional<QString> Defaults::stringValue(const QString& key) const {
    const QJsonValue v = lookup(key);
    if (v.isString()) return v.toString();
    const QJsonValue fallback = registered_.value(key);
    if (fallback.isString()) return fallback.toString();
    return std::nullopt;
}

void Defaults::set(const QString& key, const QJsonValue& value) {
    write(key, value);
}

void Defaults::remove(const QString& key) {
    write(key, QJsonValue::Undefined);
}

void Defaults::write(const QString& key, const QJsonValue& value) {
    std::lock_guard lock(mutex_);
    // Pick up another process's changes first so the write keeps them.
    if (!loaded_ || stampOnDisk() != stamp_) load();
    if (value.isUndefined())
        stored_.remove(key);
    else
        stored_.insert(key, value);

    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        systemLog(QStringLiteral("settings: cannot write %1: %2").arg(path_, file.errorString()));
        return;
    }
    file.write(QJsonDocument(stored_).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        systemLog(QStringLiteral("settings: cannot write %1: %2").arg(path_, file.errorString()));
        return;
    }
    stamp_ = stampOnDisk();
    nextCheck_ = clock().media() + recheckSeconds_;
}

} // namespace flurrin
