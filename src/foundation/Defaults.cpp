#include "foundation/Defaults.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/OutsideFile.h"
#include "foundation/XdgPaths.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace flurrin {
namespace {

// While the file cannot be read or written, a timed write tries again this often.
constexpr int retryMs = 2000;
// The settings are a few kilobytes: a larger file is not read, and so never written over.
constexpr qint64 largestFile = 1024 * 1024;
// Kept copies of unparsable files within one second, at most.
constexpr int maxCopiesASecond = 1000;

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes a descriptor when it goes out of scope (which also drops an flock held on it).
class Fd {
public:
    explicit Fd(int fd)
        : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded (a late write error shows here).
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Renames `from` to `to` unless `to` exists (errno EEXIST then).
bool renameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link, too, fails on a name that is taken.
    return ::link(from.constData(), to.constData()) == 0 && ::unlink(from.constData()) == 0;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

} // namespace

struct Defaults::DiskRead {
    enum Status { missing, parsed, unparsable, failed };
    Status status = missing;
    QJsonObject object;
    std::optional<FileStamp> stamp;
    mode_t mode = 0;
    QString problem; // why it failed or did not parse

    // The file as it is now, through one descriptor so that the stamp belongs to the bytes read.
    static DiskRead of(const QString& path) {
        DiskRead r;
        const OutsideFile file = OutsideFile::read(path, largestFile);
        switch (file.status) {
        case OutsideFile::Status::unreadable:
            return failure(file.problem);
        case OutsideFile::Status::missing: {
            // A broken symbolic link is not a missing file: a write would replace the link.
            struct stat link {};
            if (::lstat(QFile::encodeName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode))
                return failure(QStringLiteral("a symbolic link to nothing"));
            return r;
        }
        case OutsideFile::Status::read:
            break;
        }
        r.stamp = stampOf(file.info);
        r.mode = file.info.st_mode & 07777;
        const QByteArray& bytes = file.bytes;
        r.status = parsed;
        // An empty file holds nothing to keep.
        if (bytes.trimmed().isEmpty()) return r;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (doc.isObject()) {
            r.object = doc.object();
        } else {
            r.status = unparsable;
            r.problem = doc.isNull() ? error.errorString() : QStringLiteral("not a JSON object");
        }
        return r;
    }

private:
    static DiskRead failure(QString problem) {
        DiskRead r;
        r.status = failed;
        r.problem = std::move(problem);
        return r;
    }
};

Defaults::Defaults(QString filePath, double recheckSeconds, double writeDelaySeconds)
    : path_(std::move(filePath))
    , recheckSeconds_(recheckSeconds)
    , writeDelaySeconds_(writeDelaySeconds) {}

Defaults::~Defaults() {
    flush();
}

QString Defaults::standardPath() {
    return XdgPaths::configHome() + QStringLiteral("/" FLURRIN_BUNDLE_ID "/defaults.json");
}

Defaults& Defaults::standard() {
    static Defaults instance(standardPath(), 0.25, 0.2);
    return instance;
}

Defaults::FileStamp Defaults::stampOf(const struct stat& st) {
    return FileStamp{st.st_dev, st.st_ino, static_cast<qint64>(st.st_size),
                     static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::optional<Defaults::FileStamp> Defaults::stampOnDisk() const {
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0) return std::nullopt;
    return stampOf(st);
}

void Defaults::report(Trouble kind, const QString& message) const {
    QString& last = troubles_[static_cast<std::size_t>(kind)];
    if (message == last) return;
    last = message;
    systemLog(message);
}

void Defaults::over(Trouble kind) const {
    troubles_[static_cast<std::size_t>(kind)].clear();
}

void Defaults::adopt(const QJsonObject& onDisk, std::optional<FileStamp> stamp, QStringList& changed) const {
    QJsonObject view = onDisk;
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it.value().isUndefined())
            view.remove(it.key());
        else
            view.insert(it.key(), it.value());
    }
    if (loaded_) {
        for (auto it = view.begin(); it != view.end(); ++it)
            if (stored_.value(it.key()) != it.value()) changed << it.key();
        for (auto it = stored_.begin(); it != stored_.end(); ++it)
            if (!view.contains(it.key())) changed << it.key();
    }
    stored_ = std::move(view);
    stamp_ = stamp;
    loaded_ = true;
}

void Defaults::load(QStringList& changed) const {
    const DiskRead disk = DiskRead::of(path_);
    readFailed_ = disk.status == DiskRead::failed;
    switch (disk.status) {
    case DiskRead::failed:
        report(Trouble::reading,
               QStringLiteral("settings: cannot read %1: %2; changes wait until it can be read")
                   .arg(path_, disk.problem));
        // What was read before stays in force; only the first read starts from nothing.
        if (!loaded_) adopt({}, std::nullopt, changed);
        return;
    case DiskRead::unparsable:
        report(Trouble::reading, QStringLiteral("settings: cannot parse %1 (%2); it will be kept as a copy")
                                     .arg(path_, disk.problem));
        break;
    case DiskRead::missing:
    case DiskRead::parsed:
        over(Trouble::reading);
        break;
    }
    adopt(disk.object, disk.stamp, changed);
}

void Defaults::refreshIfChanged(QStringList& changed) const {
    const double now = clock().media();
    if (loaded_ && now < nextCheck_) return;
    nextCheck_ = now + recheckSeconds_;
    if (!loaded_ || readFailed_ || stampOnDisk() != stamp_) load(changed);
}

void Defaults::invalidate() {
    std::lock_guard lock(mutex_);
    nextCheck_ = -1;
}

void Defaults::notify(const QStringList& keys) const {
    if (keys.isEmpty()) return;
    std::vector<Observer> observers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : observers_)
            observers.push_back(entry.second);
    }
    for (const QString& key : keys)
        for (const Observer& observer : observers)
            observer(key);
}

int Defaults::observe(Observer onChange) {
    std::lock_guard lock(mutex_);
    observers_.emplace_back(nextObserverId_, std::move(onChange));
    return nextObserverId_++;
}

void Defaults::unobserve(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

QJsonValue Defaults::lookup(QStringView key) const {
    QStringList changed;
    QJsonValue value;
    {
        std::lock_guard lock(mutex_);
        refreshIfChanged(changed);
        value = stored_.value(key);
    }
    notify(changed);
    return value;
}

QJsonValue Defaults::storedValue(QStringView key) const {
    return lookup(key);
}

bool Defaults::contains(QStringView key) const {
    return !lookup(key).isUndefined();
}

bool Defaults::boolValue(QStringView key) const {
    return lookup(key).toBool(false);
}

qint64 Defaults::intValue(QStringView key) const {
    const QJsonValue v = lookup(key);
    if (!v.isDouble()) return 0;
    const double d = v.toDouble();
    // Only whole values that fit: a fraction is no integer, and converting an out-of-range double
    // to one is undefined.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18) return 0;
    return static_cast<qint64>(d);
}

double Defaults::doubleValue(QStringView key) const {
    const QJsonValue v = lookup(key);
    return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : 0;
}

std::optional<QString> Defaults::stringValue(QStringView key) const {
    const QJsonValue v = lookup(key);
    if (v.isString()) return v.toString();
    return std::nullopt;
}

void Defaults::set(const QString& key, const QJsonValue& value) {
    QStringList changed;
    {
        std::lock_guard lock(mutex_);
        if (!loaded_) load(changed);
        if (stored_.value(key) != value) changed << key;
        pending_.insert(key, value);
        if (value.isUndefined())
            stored_.remove(key);
        else
            stored_.insert(key, value);
        if (!scheduleWrite()) writePending(changed);
    }
    notify(changed);
}

void Defaults::remove(const QString& key) {
    set(key, QJsonValue::Undefined);
}

bool Defaults::hasPendingChanges() const {
    std::lock_guard lock(mutex_);
    return !pending_.isEmpty();
}

void Defaults::flush() {
    QStringList changed;
    {
        std::lock_guard lock(mutex_);
        // At exit the event loop may be gone already; the timer then only needs to be dropped.
        if (writeTimer_ && writeTimer_->isActive() && QAbstractEventDispatcher::instance() &&
            writeTimer_->thread() == QThread::currentThread())
            writeTimer_->stop();
        writePending(changed);
    }
    notify(changed);
}

bool Defaults::scheduleWrite() {
    // Without an event loop on this thread there is nothing to wait with: the caller writes at once.
    if (writeDelaySeconds_ <= 0 || !QAbstractEventDispatcher::instance()) return false;
    if (!writeTimer_) {
        writeTimer_ = std::make_unique<QTimer>();
        writeTimer_->setSingleShot(true);
        QObject::connect(writeTimer_.get(), &QTimer::timeout, [this] {
            flush();
            std::lock_guard lock(mutex_);
            if (!pending_.isEmpty()) writeTimer_->start(retryMs);
        });
    }
    // The timer belongs to the thread that made it; a change from another thread goes out at once.
    if (writeTimer_->thread() != QThread::currentThread()) return false;
    if (!writeTimer_->isActive()) writeTimer_->start(static_cast<int>(writeDelaySeconds_ * 1000));
    return true;
}

bool Defaults::moveAside(const QString& target) const {
    // Named to the second, and numbered when that name is taken: an earlier copy is never replaced.
    const QString stem = target + QStringLiteral(".corrupt-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QByteArray from = QFile::encodeName(target);
    for (int n = 1; n <= maxCopiesASecond; ++n) {
        const QString copy = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        if (renameWithoutReplacing(from, QFile::encodeName(copy))) {
            systemLog(QStringLiteral("settings: %1 could not be parsed; kept as %2").arg(target, copy));
            return true;
        }
        if (errno != EEXIST) break;
    }
    report(Trouble::writing,
           QStringLiteral("settings: cannot move the unparsable %1 aside: %2; it is left as it is")
               .arg(target, errnoText()));
    return false;
}

void Defaults::writePending(QStringList& changed) {
    if (pending_.isEmpty()) return;
    const QByteArray native = QFile::encodeName(path_);
    QDir().mkpath(QFileInfo(path_).absolutePath());

    // Another process's writer holds this lock for the whole read-modify-replace.
    Fd lock(::open(QFile::encodeName(path_ + QStringLiteral(".lock")).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
        report(Trouble::locking, QStringLiteral("settings: cannot lock %1: %2").arg(path_, errnoText()));
        return;
    }
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        report(Trouble::locking, QStringLiteral("settings: cannot lock %1: %2").arg(path_, errnoText()));
        return;
    }
    over(Trouble::locking);

    const DiskRead disk = DiskRead::of(path_);
    readFailed_ = disk.status == DiskRead::failed;
    if (readFailed_) {
        report(Trouble::reading,
               QStringLiteral("settings: cannot read %1: %2; changes wait until it can be read")
                   .arg(path_, disk.problem));
        return;
    }
    if (disk.status != DiskRead::unparsable) over(Trouble::reading);
    // A link to the settings file stays a link: the file it points to is replaced.
    QString target = path_;
    if (char* resolved = ::realpath(native.constData(), nullptr)) {
        target = QFile::decodeName(resolved);
        std::free(resolved);
    }
    if (disk.status == DiskRead::unparsable && !moveAside(target)) return;

    QJsonObject merged = disk.object;
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it.value().isUndefined())
            merged.remove(it.key());
        else
            merged.insert(it.key(), it.value());
    }

    const QString temp = target + QStringLiteral(".new-%1").arg(::getpid());
    const QByteArray tempNative = QFile::encodeName(temp);
    const auto failWrite = [&](const QString& why) {
        ::unlink(tempNative.constData());
        report(Trouble::writing, QStringLiteral("settings: cannot write %1: %2").arg(target, why));
    };
    // Without waiting: a named pipe in the way fails the write instead of holding it.
    Fd out(::open(tempNative.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                  0644));
    if (out.get() < 0) return failWrite(errnoText());
    if (disk.mode != 0) ::fchmod(out.get(), disk.mode);
    struct stat st {};
    if (!writeAll(out.get(), QJsonDocument(merged).toJson(QJsonDocument::Indented)) ||
        ::fsync(out.get()) != 0 || ::fstat(out.get(), &st) != 0 || !out.close())
        return failWrite(errnoText());
    if (::rename(tempNative.constData(), QFile::encodeName(target).constData()) != 0)
        return failWrite(errnoText());

    // The stamp of the bytes written, taken before the rename while the lock is still held: a later
    // change by anyone else shows as a different stamp.
    const FileStamp written = stampOf(st);
    over(Trouble::reading);
    over(Trouble::writing);
    pending_.clear();
    adopt(merged, written, changed);
    nextCheck_ = clock().media() + recheckSeconds_;
}

} // namespace flurrin
