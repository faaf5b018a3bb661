#include "wallpaper/PictureStamps.h"

#include "foundation/AtomicFile.h"
#include "foundation/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace flurrin {
namespace {

// 2001-01-01 00:00:00 UTC in Unix seconds: the epoch of the stamp table.
constexpr double referenceEpoch = 978307200;
constexpr std::uint64_t fnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;
constexpr std::uint64_t yearSeconds = 31'536'000;
// 2025-01-01 00:00:00 UTC, seconds since 2001.
constexpr double stampYearStart = 757'382'400;

} // namespace

PictureStamps::PictureStamps(QString filePath)
    : path_(std::move(filePath)) {}

QString PictureStamps::standardPath() {
    return XdgPaths::dataHome() + QStringLiteral("/Velta/wallpaper-stamps.json");
}

double PictureStamps::fixedStamp(const QString& name) {
    std::uint64_t hash = fnvOffset;
    for (const char byte : name.toUtf8()) {
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= fnvPrime;
    }
    return static_cast<double>(hash % yearSeconds) + stampYearStart;
}

double PictureStamps::stamp(const QString& name) {
    const std::lock_guard lock(mutex_);
    loadLocked();
    const auto it = table_->constFind(name);
    return (it != table_->cend() ? *it : fixedStamp(name)) + referenceEpoch;
}

bool PictureStamps::apply(const QString& path, const QString& name) {
    const double when = stamp(name.isEmpty() ? QFileInfo(path).fileName() : name);
    double whole = 0;
    const double fraction = std::modf(when, &whole);
    const timespec times[2] = {{static_cast<time_t>(whole), static_cast<long>(fraction * 1e9)},
                               {static_cast<time_t>(whole), static_cast<long>(fraction * 1e9)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool PictureStamps::moveIntoPlace(const QString& working, const QString& target) {
    apply(working, QFileInfo(target).fileName());
    if (std::rename(QFile::encodeName(working).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(working);
    return false;
}

void PictureStamps::recordDeleted(const QString& name, double unixSeconds) {
    const std::lock_guard lock(mutex_);
    loadLocked();
    const double since2001 = unixSeconds - referenceEpoch;
    if (std::isfinite(since2001) && std::abs(since2001 - fixedStamp(name)) > 0.001)
        table_->insert(name, since2001);
}

void PictureStamps::save() {
    const std::lock_guard lock(mutex_);
    if (!table_ || table_->isEmpty()) return;
    QJsonObject object;
    for (auto it = table_->cbegin(); it != table_->cend(); ++it)
        object.insert(it.key(), it.value());
    QDir().mkpath(QFileInfo(path_).absolutePath());
    writeFileAtomically(path_, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void PictureStamps::loadLocked() {
    if (table_) return;
    table_.emplace();
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const double seconds = it.value().toDouble(std::nan(""));
        if (it.value().isDouble() && std::isfinite(seconds)) table_->insert(it.key(), seconds);
    }
}

} // namespace flurrin
