#pragma once

#include "wallpaper/ThemeCatalogService.h"
#include "wallpaper/ThemeFiles.h"
#include "wallpaper/ThemeSource.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QUrl;

namespace flurrin {

class ResourceBundle;

// Where the theme store asks, and how long it waits.
struct ThemeStoreConfig {
    QString catalogURL = ThemeFiles::catalogURL();
    // Only https addresses are fetched; http only on the loopback interface and only when this is set
    // (the tests' local server).
    bool allowLoopbackHttp = false;
    // The longest silence of each transfer.
    int catalogTimeoutMs = 20000;
    int fileTimeoutMs = 60000;
    int thumbTimeoutMs = 20000;
    // The longest transfer in all, so that a server trickling bytes cannot hold the queue.
    int catalogDeadlineMs = 60000;
    int fileDeadlineMs = 10 * 60 * 1000;
    int thumbDeadlineMs = 60000;
    // The most each answer may bring: a picture what its catalogue entry states, or, when it states
    // nothing, `largestPicture`.
    qint64 largestCatalog = 512 * 1024;
    qint64 largestThumb = 4 * 1024 * 1024;
    qint64 largestPicture = 64 * 1024 * 1024;
};

// The application's keeper of the theme catalogue: refreshes it from the maker's server at most every
// six hours, fetches missing thumbnails, and downloads whole themes into the theme store one at a time,
// each file checked against its SHA-256 digest before the theme enters the store. Main thread only.
class Themes final : public ThemeCatalogService, public ThemeSource {
public:
    explicit Themes(const ResourceBundle& bundle, ThemeStoreConfig config = {});
    ~Themes() override;

    // Called after every change of the list, the progress, the failures or a landing.
    std::function<void()> onChange;
    // Called after a theme has landed, once its own callbacks have run: the desktop picture applies
    // again.
    std::function<void()> onThemeLanded;

    // The tick process fetches nothing: requests are dropped while this is set.
    void setNoDownloads(bool on) { noDownloads_ = on; }

    void refreshCatalog(bool force) override;
    const std::vector<ThemeInfo>& list() const override { return list_; }
    bool ready(const QString& id) const override;
    void download(const QString& id, std::function<void()> then) override;
    void downloadAll();

    // The themes of the list, in order, that are not complete, and the sum of their catalogue sizes.
    std::vector<ThemeInfo> remaining() const;
    qint64 remainingSize() const;

    const QString& base() const { return base_; }
    // Theme id -> 0 while queued, rising to 1 while downloading.
    const QHash<QString, double>& progress() const { return progress_; }
    const QSet<QString>& failed() const { return failed_; }
    // Raised by one whenever a theme or a thumbnail has landed.
    int changes() const { return changes_; }

    // SHA-256 as 64 lower-case hexadecimal digits.
    static QString hex(const QByteArray& data);

private:
    struct Transfer;

    bool allowed(const QUrl& url) const;
    void fetchMissingThumbs();
    void next();
    void fetch(const ThemeInfo& theme, int slotIndex, const QString& tmp, qint64 doneBytes);
    void finish(const ThemeInfo& theme, const QString& tmp);
    void fail(const QString& id, const QString& tmp, const QString& why);
    void changed();

    const ResourceBundle& bundle_;
    ThemeStoreConfig config_;
    QNetworkAccessManager network_;
    std::vector<ThemeInfo> list_;
    QString base_;
    QHash<QString, double> progress_;
    QSet<QString> failed_;
    int changes_ = 0;
    std::deque<QString> queue_;
    std::optional<QString> running_;
    QHash<QString, std::vector<std::function<void()>>> done_;
    std::unique_ptr<Transfer> transfer_;
    double lastCatalogCheck_ = -std::numeric_limits<double>::infinity();
    bool noDownloads_ = false;
};

} // namespace flurrin
