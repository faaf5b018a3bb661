#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <mutex>

namespace flurrin {

class PictureStamps;

// Generated pictures handed to the desktop lately, with the time: tidying keeps them. Shared between
// the main thread and the tidy run, so every access holds the lock.
class RecentPictures {
public:
    void add(const QString& name, double unixSeconds);
    // Forgets the entries set at `before` or earlier.
    void prune(double before);
    bool contains(const QString& name) const;
    QSet<QString> names() const;

private:
    mutable std::mutex mutex_;
    QHash<QString, double> set_;
};

struct TidyResult {
    int deleted = 0;
    qint64 bytes = 0;
};

// Deletes the generated pictures in `folder` that nothing uses: not in `inUse`, not set recently (asked
// again just before each deletion, since the main thread may set one meanwhile), and changed at least
// `minAge` seconds before `now` (Unix seconds). Blend working files (".*.part") of that age go too. The
// dates that deleted pictures carried are recorded in `stamps`, which is saved at the end.
TidyResult tidyFolder(const QString& folder, const QSet<QString>& inUse, double now, double minAge,
                      PictureStamps& stamps, const RecentPictures& recent);

// A number of seconds from the environment: the whole text a real number, else `fallback`.
double secondsFromEnvironment(const char* variable, double fallback);

} // namespace flurrin
