#include "wallpaper/Themes.h"

#include "foundation/AtomicFile.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "platform/BoundedReply.h"
#include "wallpaper/ResourceBundle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>

namespace flurrin {
namespace {

constexpr double catalogInterval = 21600;

QString workingFolder(const QString& id) {
    return ThemeFiles::dir() + QStringLiteral("/.") + id + QStringLiteral(".part");
}

// Keeps a downloaded file in the store, creating its folder.
void keep(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFileAtomically(path, bytes);
}

} // namespace

// The file being downloaded: streamed into the working folder and hashed on the way.
struct Themes::Transfer {
    std::unique_ptr<BoundedReply> reply;
    QFile file;
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

Themes::Themes(const ResourceBundle& bundle, ThemeStoreConfig config)
    : bundle_(bundle)
    , config_(std::move(config)) {
    ThemeCatalog catalog = ThemeFiles::catalog(bundle_);
    list_ = std::move(catalog.themes);
    base_ = std::move(catalog.base);
}

Themes::~Themes() = default;

QString Themes::hex(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

bool Themes::allowed(const QUrl& url) const {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    const QHostAddress host(url.host());
    return config_.allowLoopbackHttp && url.scheme() == QLatin1String("http") &&
           (host.isLoopback() || url.host() == QLatin1String("localhost"));
}

void Themes::changed() {
    if (onChange) onChange();
}

void Themes::refreshCatalog(bool force) {
    if (noDownloads_) return;
    const double now = clock().wall();
    if (!force && !(now - lastCatalogCheck_ > catalogInterval)) return;
    // Before the request, so a failed request also waits six hours.
    lastCatalogCheck_ = now;
    const QUrl url(config_.catalogURL);
    if (!allowed(url)) {
        systemLog(QStringLiteral("Themes: refusing the catalogue address %1").arg(config_.catalogURL));
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Flurrin/" FLURRIN_VERSION));
    auto* reply = new BoundedReply(
        network_, request, {config_.largestCatalog, config_.catalogTimeoutMs, config_.catalogDeadlineMs},
        &network_);
    reply->onFinished = [this, reply] {
        reply->deleteLater();
        if (!reply->failure().isEmpty() || reply->status() != 200) {
            dlog([&] {
                return QStringLiteral("themes: no catalogue: HTTP %1 %2")
                    .arg(reply->status())
                    .arg(reply->failure());
            });
            return;
        }
        auto catalog = ThemeFiles::parse(reply->body());
        if (!catalog) return;
        // Kept byte for byte as the server sent it.
        keep(ThemeFiles::dir() + QStringLiteral("/themes.json"), reply->body());
        list_ = std::move(catalog->themes);
        base_ = std::move(catalog->base);
        changed();
        fetchMissingThumbs();
    };
}

void Themes::fetchMissingThumbs() {
    for (const ThemeInfo& theme : list_) {
        // A thumbnail without a digest could never be checked, so it is never fetched.
        if (ThemeFiles::thumbURL(theme.id, bundle_) || theme.thumb.isEmpty() || theme.thumbSha256.isEmpty())
            continue;
        const QUrl url(base_ + theme.thumb);
        if (!allowed(url)) continue;
        auto* reply = new BoundedReply(
            network_, QNetworkRequest(url),
            {config_.largestThumb, config_.thumbTimeoutMs, config_.thumbDeadlineMs}, &network_);
        reply->onFinished = [this, reply, id = theme.id, sha = theme.thumbSha256] {
            reply->deleteLater();
            if (!reply->failure().isEmpty() || reply->status() != 200 || hex(reply->body()) != sha) return;
            keep(ThemeFiles::dir() + QStringLiteral("/thumbs/") + id + QStringLiteral(".jpg"), reply->body());
            ++changes_;
            changed();
        };
    }
}

bool Themes::ready(const QString& id) const {
    return ThemeFiles::ready(id, bundle_);
}

std::vector<ThemeInfo> Themes::remaining() const {
    std::vector<ThemeInfo> left;
    std::copy_if(list_.begin(), list_.end(), std::back_inserter(left),
                 [this](const ThemeInfo& t) { return !ready(t.id); });
    return left;
}

qint64 Themes::remainingSize() const {
    qint64 sum = 0;
    for (const ThemeInfo& t : remaining())
        sum += t.size;
    return sum;
}

void Themes::download(const QString& id, std::function<void()> then) {
    if (noDownloads_) return;
    if (std::none_of(list_.begin(), list_.end(), [&](const ThemeInfo& t) { return t.id == id; })) return;
    if (ready(id)) {
        if (then) then();
        return;
    }
    if (then) done_[id].push_back(std::move(then));
    failed_.remove(id);
    if (progress_.contains(id)) return;
    progress_.insert(id, 0);
    queue_.push_back(id);
    changed();
    next();
}

void Themes::downloadAll() {
    for (const ThemeInfo& theme : std::vector<ThemeInfo>(list_))
        if (!ready(theme.id)) download(theme.id, {});
}

void Themes::next() {
    while (!running_ && !queue_.empty()) {
        const QString id = queue_.front();
        queue_.pop_front();
        const auto theme =
            std::find_if(list_.begin(), list_.end(), [&](const ThemeInfo& t) { return t.id == id; });
        if (theme == list_.end()) {
            // Gone from the catalogue while it waited.
            progress_.remove(id);
            changed();
            continue;
        }
        running_ = id;
        const QString tmp = workingFolder(id);
        QDir(tmp).removeRecursively();
        QDir().mkpath(tmp);
        fetch(*theme, 0, tmp, 0);
    }
}

void Themes::fetch(const ThemeInfo& theme, int slotIndex, const QString& tmp, qint64 doneBytes) {
    if (slotIndex >= ThemeFiles::slots().size()) {
        finish(theme, tmp);
        return;
    }
    const QString slot = ThemeFiles::slots().at(slotIndex);
    const ThemeFile file = theme.files.value(slot);
    const QUrl url(base_ + file.path);
    if (!allowed(url)) {
        fail(theme.id, tmp, QStringLiteral("bad url"));
        return;
    }
    transfer_ = std::make_unique<Transfer>();
    transfer_->file.setFileName(tmp + u'/' + theme.id + u'-' + slot + QStringLiteral(".jpg"));
    if (!transfer_->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(theme.id, tmp, QStringLiteral("cannot write ") + transfer_->file.fileName());
        return;
    }
    // A picture may be no longer than its catalogue entry says.
    const qint64 largest = file.size > 0 ? file.size : config_.largestPicture;
    transfer_->reply = std::make_unique<BoundedReply>(
        network_, QNetworkRequest(url),
        TransferLimits{largest, config_.fileTimeoutMs, config_.fileDeadlineMs});
    Transfer* transfer = transfer_.get();
    BoundedReply& reply = *transfer->reply;
    reply.onPiece = [transfer](const QByteArray& piece) {
        transfer->hash.addData(piece);
        if (transfer->file.write(piece) != piece.size())
            transfer->reply->stop(QStringLiteral("cannot write ") + transfer->file.fileName());
    };
    const qint64 themeSize = std::max<qint64>(theme.size, 1);
    reply.onProgress = [this, id = theme.id, fileSize = file.size, doneBytes,
                        themeSize](qint64 got, std::optional<qint64> total) {
        if (running_ != id || !total || *total <= 0) return;
        const double fraction = static_cast<double>(got) / static_cast<double>(*total);
        const double overall = (static_cast<double>(fileSize) * fraction + static_cast<double>(doneBytes)) /
                               static_cast<double>(themeSize);
        progress_[id] = std::min(overall, 1.0);
        changed();
    };
    reply.onFinished = [this, theme, slotIndex, tmp, doneBytes, file] {
        Transfer& t = *transfer_;
        t.file.close();
        const int status = t.reply->status();
        // A transfer that did not end whole (refused, timed out, cut off, too long) says why.
        const QString& failure = t.reply->failure();
        const bool received =
            failure.isEmpty() && status == 200 && QString::fromLatin1(t.hash.result().toHex()) == file.sha256;
        const QString why = failure.isEmpty() ? QStringLiteral("HTTP %1 / checksum").arg(status) : failure;
        // The next step replaces this transfer: leave the reply's own call first.
        QMetaObject::invokeMethod(
            &network_,
            [this, theme, slotIndex, tmp, doneBytes, size = file.size, received, why] {
                if (received)
                    fetch(theme, slotIndex + 1, tmp, doneBytes + size);
                else
                    fail(theme.id, tmp, why);
            },
            Qt::QueuedConnection);
    };
}

void Themes::finish(const ThemeInfo& theme, const QString& tmp) {
    const QString destination = ThemeFiles::dir() + u'/' + theme.id;
    const QString aside = ThemeFiles::dir() + QStringLiteral("/.") + theme.id + QStringLiteral(".old");
    QDir dir;
    QDir(aside).removeRecursively();
    // The old theme stays until the new one is in place: set aside, move in, then delete the old.
    const bool hadOld = QFileInfo::exists(destination);
    if (hadOld && !dir.rename(destination, aside)) {
        fail(theme.id, tmp, QStringLiteral("move: cannot set the old folder aside"));
        return;
    }
    if (!dir.rename(tmp, destination)) {
        if (hadOld) dir.rename(aside, destination);
        fail(theme.id, tmp, QStringLiteral("move: cannot move the download into the store"));
        return;
    }
    if (hadOld) QDir(aside).removeRecursively();

    transfer_.reset();
    running_.reset();
    progress_.remove(theme.id);
    ++changes_;
    systemLog(QStringLiteral("Flurrin: theme %1 downloaded").arg(theme.id));
    const auto callbacks = done_.take(theme.id);
    for (const auto& callback : callbacks)
        callback();
    changed();
    if (onThemeLanded) onThemeLanded();
    next();
}

void Themes::fail(const QString& id, const QString& tmp, const QString& why) {
    systemLog(QStringLiteral("Flurrin: theme %1 download failed: %2").arg(id, why));
    transfer_.reset();
    QDir(tmp).removeRecursively();
    running_.reset();
    progress_.remove(id);
    done_.remove(id);
    failed_.insert(id);
    changed();
    next();
}

} // namespace flurrin
