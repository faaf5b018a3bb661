#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

class QTimer;

namespace flurrin {

// The user defaults of the application's domain: a typed JSON object in one file, shared by the
// application, the wallpaper-tick process and the screen saver.
//
// Reads come from memory; the file is checked for changes written by another process at most every
// `recheckSeconds` of the media clock. A change is visible in this process at once. The file follows
// after `writeDelaySeconds` (0: at once), so a burst of changes costs one write; flush() writes what
// is pending now.
//
// Every write takes an advisory lock on the sibling file "<name>.lock", reads the file under it, lays
// the pending changes over what it read and replaces the file atomically, so writers in several
// processes never lose each other's keys.
//
// The file is never lost: while it cannot be read (permission, I/O error, a symbolic link loop or a
// broken link) nothing is written; a file that reads but does not parse is moved aside to
// "<name>.corrupt-<time>" before the first write replaces it.
class Defaults {
public:
    explicit Defaults(QString filePath, double recheckSeconds = 0.25, double writeDelaySeconds = 0);
    // Writes what is pending.
    ~Defaults();
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    // The process's defaults at $XDG_CONFIG_HOME/ua.brisvane.velta/defaults.json, writing a burst of
    // changes after 0.2 s.
    static Defaults& standard();
    static QString standardPath();

    const QString& filePath() const { return path_; }

    // Typed reads. An absent key or a value of another type (a fraction for an integer) reads as
    // false, 0 or no string.
    bool boolValue(QStringView key) const;
    qint64 intValue(QStringView key) const;
    double doubleValue(QStringView key) const;
    std::optional<QString> stringValue(QStringView key) const;
    // The stored value; Undefined when absent.
    QJsonValue storedValue(QStringView key) const;
    bool contains(QStringView key) const;

    void set(const QString& key, const QJsonValue& value);
    void remove(const QString& key);

    // Writes the pending changes now; the application calls it on the way out. Changes that cannot be
    // written yet (the file cannot be read) stay pending.
    void flush();
    bool hasPendingChanges() const;

    // Calls `onChange` with the key of every value that changes: at once for this process's changes,
    // and for another process's when this store next looks at the file. Called on the thread that
    // made or noticed the change, never while the store is locked.
    using Observer = std::function<void(const QString& key)>;
    int observe(Observer onChange);
    void unobserve(int id);

    // Forces the next read to check the file (tests, and after a known outside change).
    void invalidate();

private:
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct DiskRead;

    static FileStamp stampOf(const struct stat& st);
    QJsonValue lookup(QStringView key) const;
    void refreshIfChanged(QStringList& changed) const;
    std::optional<FileStamp> stampOnDisk() const;
    void load(QStringList& changed) const;
    void adopt(const QJsonObject& onDisk, std::optional<FileStamp> stamp, QStringList& changed) const;
    // What can go wrong, each logged once while it lasts (not again at every retry) and over once
    // that step succeeds.
    enum class Trouble { reading, locking, writing, count };
    void report(Trouble kind, const QString& message) const;
    void over(Trouble kind) const;
    // Starts the timer of a delayed write; false when the caller must write at once.
    bool scheduleWrite();
    void writePending(QStringList& changed);
    bool moveAside(const QString& target) const;
    void notify(const QStringList& keys) const;

    QString path_;
    double recheckSeconds_;
    double writeDelaySeconds_;
    mutable std::recursive_mutex mutex_;
    // What this process sees: the file as last read with the pending changes laid over it.
    mutable QJsonObject stored_;
    // Changes not yet in the file; an Undefined value removes its key.
    QMap<QString, QJsonValue> pending_;
    mutable std::optional<FileStamp> stamp_;
    mutable double nextCheck_ = -1;
    mutable bool loaded_ = false;
    // The last read failed: writing now could replace a file that holds the user's settings.
    mutable bool readFailed_ = false;
    // The message last logged for each trouble, empty while there is none.
    mutable std::array<QString, static_cast<std::size_t>(Trouble::count)> troubles_;
    std::unique_ptr<QTimer> writeTimer_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserverId_ = 1;
};

} // namespace flurrin
