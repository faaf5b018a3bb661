#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <mutex>
#include <optional>
#include <sys/types.h>

namespace flurrin {

// The user defaults of the application's domain: a typed JSON object in one file, shared by the
// application, the wallpaper-tick process and the screen saver.
//
// Reads come from memory; the file is checked for changes written by another process at most every
// `recheckSeconds` of the media clock. Registered defaults live in memory only and are never written.
// Every write re-reads a changed file first, so another process's keys are kept, and replaces the file
// atomically. A missing or unreadable file reads as empty and is left alone until the next write.
class Defaults {
public:
    explicit Defaults(QString filePath, double recheckSeconds = 0.25);

    // The process's defaults at $XDG_CONFIG_HOME/ua.brisvane.velta/defaults.json.
    static Defaults& standard();
    static QString standardPath();

    const QString& filePath() const { return path_; }

    // Adds values that stand in for absent keys.
    void registerDefaults(const QJsonObject& values);

    // Typed reads. A value of another type reads as the registered default of the key, and without
    // one as false, 0 or no string.
    bool boolValue(const QString& key) const;
    qint64 intValue(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    // The stored value only (registered defaults are not consulted); Undefined when absent.
    QJsonValue storedValue(const QString& key) const;
    bool contains(const QString& key) const;

    void set(const QString& key, const QJsonValue& value);
    void remove(const QString& key);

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

    QJsonValue lookup(const QString& key) const;
    void refreshIfChanged() const;
    std::optional<FileStamp> stampOnDisk() const;
    void load() const;
    void write(const QString& key, const QJsonValue& value);

    QString path_;
    double recheckSeconds_;
    QJsonObject registered_;
    mutable std::recursive_mutex mutex_;
    mutable QJsonObject stored_;
    mutable std::optional<FileStamp> stamp_;
    mutable double nextCheck_ = -1;
    mutable bool loaded_ = false;
};

} // namespace flurrin
