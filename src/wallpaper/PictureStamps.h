#pragma once

#include <QHash>
#include <QString>
#include <mutex>
#include <optional>

namespace flurrin {

// Modification dates of generated pictures that depend only on their names, so a picture written again
// under the same name (after tidying, or by another process) carries the same date as before. The dates
// that deleted files really carried are recorded and come back. Any thread: every access holds the lock.
class PictureStamps {
public:
    // The table lives in `filePath` (a JSON object: name -> seconds since 2001-01-01 00:00:00 UTC).
    explicit PictureStamps(QString filePath);

    // $XDG_DATA_HOME/Velta/wallpaper-stamps.json
    static QString standardPath();

    // Seconds since 2001-01-01 00:00:00 UTC: the name's FNV-1a hash modulo 365 days, in 2025.
    static double fixedStamp(const QString& name);
    // Unix seconds a file of this name must carry: the recorded date, else the fixed stamp.
    double stamp(const QString& name);
    // Sets the modification date of `path` to stamp(name), `name` defaulting to the file's own name.
    // False when the date could not be set.
    bool apply(const QString& path, const QString& name = {});
    // Puts the finished working file `working` in place as `target` in one step, dated as the target's
    // name requires; a reader sees the old file or the whole new one. The working file is removed
    // when it cannot be put in place.
    bool moveIntoPlace(const QString& working, const QString& target);
    // Records the date (Unix seconds) that a file of this name carried when it was deleted, unless it is
    // the name's fixed stamp.
    void recordDeleted(const QString& name, double unixSeconds);
    // Writes the table when it holds anything; a failure is tried again at the next save.
    void save();

private:
    void loadLocked();

    QString path_;
    std::mutex mutex_;
    std::optional<QHash<QString, double>> table_; // seconds since 2001
};

} // namespace flurrin
