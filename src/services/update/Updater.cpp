#include "services/update/Updater.h"

#include "foundation/Clock.h"
#include "platform/BoundedReply.h"
#include "services/update/AppManifest.h"
#include "services/update/SwapScript.h"
#include "services/update/UpdateArchive.h"
#include "services/update/UpdateVersion.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace flurrin {

const QString Updater::noInternetKey = QStringLiteral("Немає з'єднання з інтернетом.");
const QString Updater::serverKey = QStringLiteral("Сервер оновлень зараз недоступний.");
const QString Updater::downloadKey = QStringLiteral("Не вдалося завантажити оновлення. Спробуйте ще раз.");
const QString Updater::installKey = QStringLiteral("Не вдалося встановити оновлення. Спробуйте ще раз.");
const QString Updater::noUpdatesKey = QStringLiteral("Ця збірка Flurrin не отримує оновлень.");

namespace {

constexpr double staleSeconds = 600;
// What the archive holds and what it unpacks to.
const QString archiveName = QStringLiteral("Flurrin.tar.gz");
const QString freshName = QStringLiteral("Flurrin");

// A new folder inside `parent` that only this user may enter, named after the version; empty with
// `problem` set when it cannot be made.
QString makeWorkFolder(const QString& parent, const QString& version, QString& problem) {
    QByteArray path = QFile::encodeName(parent + QStringLiteral("/.flurrin-update-%1-XXXXXX").arg(version));
    if (!::mkdtemp(path.data())) {
        problem = QStringLiteral("no work folder in %1: %2")
                      .arg(parent, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    return QFile::decodeName(path);
}

} // namespace

// One running download: the reply, the file it streams into and the digest of what was kept.
struct Updater::Download {
    std::unique_ptr<BoundedReply> reply;
    QSaveFile file;
    QCryptographicHash hash{QCryptographicHash::Sha256};

    explicit Download(const QString& path)
        : file(path) {}
};

Updater::Updater(UpdaterConfig config)
    : config_(std::move(config))
    , key_(SigningKey::fromBase64(config_.publicKey)) {
    timer_.setInterval(config_.periodMs);
    timer_.setTimerType(Qt::VeryCoarseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // An offer stays on show until the user acts on it.
        if (state_ != UpdaterState::available) check(false);
    });
}

Updater::~Updater() = default;

void Updater::start() {
    QTimer::singleShot(config_.firstCheckMs, this, [this] { check(false); });
    timer_.start();
}

void Updater::check(bool manual) {
    if (state_ == UpdaterState::checking || state_ == UpdaterState::downloading ||
        state_ == UpdaterState::installing)
        return;
    const QUrl url(config_.feedRoot + QStringLiteral("/update/linux.json?v=") + current());
    if (!url.isValid()) return;
    if (!key_) {
        // Nothing could be verified, so nothing is asked for; only the user is told why.
        if (!manual) return;
        config_.log(QStringLiteral("Flurrin update check: this build has no update signing key"));
        error_ = noUpdatesKey;
        setState(UpdaterState::failed);
        return;
    }
    manual_ = manual;
    error_.clear();
    setState(UpdaterState::checking);

    auto* reply = new BoundedReply(
        network_, request(url), {config_.largestFeed, config_.feedTimeoutMs, config_.feedDeadlineMs}, this);
    reply->onFinished = [this, reply] {
        reply->deleteLater();
        answer(*reply);
    };
}

QNetworkRequest Updater::request(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Flurrin/%1 (Linux)").arg(current()));
    return request;
}

void Updater::answer(const BoundedReply& reply) {
    lastCheck_ = clock().media();
    const int status = reply.status();
    QString problem = reply.failure();
    std::optional<UpdateFeed> feed;
    if (status == 200 && problem.isEmpty()) feed = UpdateFeed::read(reply.body(), &*key_, problem);
    if (feed) {
        newest_ = feed->version;
        config_.log(QStringLiteral("Flurrin update check: newest %1, this %2").arg(newest_, current()));
        // A replayed older feed is signed too: it must never become something to install.
        const bool newer = compareVersions(newest_, current()) > 0;
        offer_ = newer ? feed : std::nullopt;
        setState(newer ? UpdaterState::available : UpdaterState::upToDate);
        return;
    }
    // Only a request that got no HTTP answer at all means the network is missing; a 404, a 500 or
    // an unusable feed is the server's.
    error_ = status == 0 ? noInternetKey : serverKey;
    QString line = QStringLiteral("Flurrin update check: no answer (HTTP %1)").arg(status);
    if (!problem.isEmpty()) line += QStringLiteral(": ") + problem;
    config_.log(line);
    setState(manual_ ? UpdaterState::failed : UpdaterState::idle);
}

void Updater::checkIfStale() {
    if (state_ == UpdaterState::available || state_ == UpdaterState::downloading ||
        state_ == UpdaterState::installing)
        return;
    if (lastCheck_ && clock().media() - *lastCheck_ < staleSeconds) return;
    check(false);
}

QString Updater::keptPackage() const {
    // The version has been checked to be digits and dots, so the name stays in the folder.
    return QDir(config_.downloadsFolder).filePath(QStringLiteral("Flurrin-%1.deb").arg(newest_));
}

QString Updater::parentFolder() const {
    return QFileInfo(config_.appFolder).absolutePath();
}

bool Updater::canSwapInPlace() const {
    // Only a folder that holds this application may be swapped: running from anywhere else (a
    // build tree, /usr) must never move that folder aside.
    const auto manifest = AppManifest::read(config_.appFolder);
    if (!manifest || manifest->identifier != config_.identifier) return false;
    const QString programFolder =
        QFileInfo(QDir(config_.appFolder).filePath(config_.executable)).absolutePath();
    return config_.writable(parentFolder()) && config_.writable(config_.appFolder) &&
           config_.writable(programFolder);
}

std::optional<double> Updater::progressStep(double reported, qint64 written, qint64 total) {
    if (total <= 0) return std::nullopt;
    const double x = std::min(1.0, static_cast<double>(written) / static_cast<double>(total));
    if (x >= 1 || x - reported >= 0.01) return x;
    return std::nullopt;
}

void Updater::install() {
    if (state_ != UpdaterState::available && state_ != UpdaterState::failed) return;
    if (!offer_) {
        if (state_ == UpdaterState::failed) check(true);
        return;
    }
    error_.clear();
    progress_ = 0;
    viaInstaller_ = !canSwapInPlace();
    if (viaInstaller_)
        config_.log(QStringLiteral("Flurrin update: %1 cannot be replaced by the app — using the installer")
                        .arg(config_.appFolder));
    if (!beginDownload(viaInstaller_)) return;
    setState(UpdaterState::downloading);
}

bool Updater::beginDownload(bool viaInstaller) {
    QString target;
    if (viaInstaller) {
        target = keptPackage();
    } else {
        QString problem;
        workFolder_ = makeWorkFolder(parentFolder(), newest_, problem);
        if (workFolder_.isEmpty()) {
            fail(installKey, problem);
            return false;
        }
        target = QDir(workFolder_).filePath(archiveName);
    }
    auto download = std::make_unique<Download>(target);
    if (!download->file.open(QIODevice::WriteOnly)) {
        fail(downloadKey, QStringLiteral("the download could not be kept: ") + download->file.errorString());
        return false;
    }

    download->reply = std::make_unique<BoundedReply>(
        network_, request(viaInstaller ? offer_->packageUrl() : offer_->url),
        TransferLimits{config_.largestDownload, config_.downloadStallMs, config_.downloadDeadlineMs});
    BoundedReply& reply = *download->reply;
    download_ = std::move(download);
    reply.onPiece = [this](const QByteArray& piece) { received(piece); };
    reply.onProgress = [this](qint64 written, std::optional<qint64> announced) {
        if (const auto x = progressStep(progress_, written, announced.value_or(-1))) {
            progress_ = *x;
            changed();
        }
    };
    reply.onFinished = [this] { downloadFinished(); };
    return true;
}

void Updater::received(const QByteArray& piece) {
    Download& d = *download_;
    // The body of an error page is not worth keeping; the status decides at the end.
    if (d.reply->status() != 200) return;
    if (d.file.write(piece) != piece.size()) {
        // Ends the download at once: downloadFinished() runs before this returns.
        d.reply->stop(QStringLiteral("the download could not be kept: ") + d.file.errorString());
        return;
    }
    d.hash.addData(piece);
}

void Updater::downloadFinished() {
    const std::unique_ptr<Download> d = std::move(download_);
    // This runs inside the reply's own last call: it goes once that has returned.
    BoundedReply& reply = *d->reply.release();
    reply.deleteLater();
    const int status = reply.status();
    const QString what = viaInstaller_ ? QStringLiteral("package ") : QString();
    if (!reply.failure().isEmpty() && status == 0) return fail(downloadKey, reply.failure());
    if (status != 200) return fail(downloadKey, what + QStringLiteral("HTTP %1").arg(status));
    if (!reply.failure().isEmpty()) return fail(downloadKey, reply.failure());
    const QString digest = QString::fromLatin1(d->hash.result().toHex());

    if (viaInstaller_) {
        // A package that is not the signed one is never kept: the partial file goes unsaved.
        if (offer_->packageSha256.isEmpty() || digest != offer_->packageSha256) {
            d->file.cancelWriting();
            return fail(installKey, QStringLiteral("the .deb is not signed by us"));
        }
        if (!d->file.commit()) return fail(downloadKey, QStringLiteral("the .deb could not be kept"));
        return openInstaller();
    }
    if (!d->file.commit()) return fail(downloadKey, QStringLiteral("the download could not be kept"));
    setState(UpdaterState::installing);
    // An archive is never unpacked without the digest the maker signed.
    if (offer_->sha256.isEmpty() || digest != offer_->sha256)
        return fail(downloadKey, QStringLiteral("checksum mismatch"));
    unpack();
}

void Updater::unpack() {
    const QString work = workFolder_;
    worker_.async([this, work] {
        QString problem;
        const bool unpacked = unpackUpdateArchive(QDir(work).filePath(archiveName), work, freshName, problem);
        // Queued to this object: the worker queue dies first, waiting for this task, so the object
        // still exists here; a call still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this, work, unpacked, problem] {
                if (work != workFolder_) return;
                if (!unpacked) return fail(installKey, QStringLiteral("unpacking failed: ") + problem);
                swapIn(QDir(work).filePath(freshName));
            },
            Qt::QueuedConnection);
    });
}

void Updater::swapIn(const QString& fresh) {
    const auto manifest = AppManifest::read(fresh);
    if (!manifest || manifest->identifier != config_.identifier ||
        compareVersions(manifest->version, current()) != 1)
        return fail(installKey, QStringLiteral("the archive has no newer Flurrin"));
    if (!canSwapInPlace()) return fail(installKey, QStringLiteral("cannot write to ") + parentFolder());

    const qint64 pid = config_.swapWaitsFor ? config_.swapWaitsFor : QCoreApplication::applicationPid();
    const auto script = swapScript({config_.appFolder, fresh, workFolder_, config_.executable}, pid);
    if (!script) return fail(installKey, QStringLiteral("a control character in ") + config_.appFolder);
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), *script}))
        return fail(installKey, QStringLiteral("/bin/sh could not be started"));
    // The script owns the work folder from here on and removes it when it is done.
    workFolder_.clear();
    config_.log(QStringLiteral("Flurrin update %1: installing and restarting").arg(newest_));
    QTimer::singleShot(config_.quitDelayMs, this, [this] { config_.quit(); });
}

void Updater::openInstaller() {
    setState(UpdaterState::installing);
    if (!config_.openPackage(keptPackage()))
        return fail(installKey, QStringLiteral("the desktop's installer could not be started"));
    QTimer::singleShot(config_.installerPatienceMs, this, [this] {
        if (state_ == UpdaterState::installing) setState(UpdaterState::available);
    });
}

void Updater::fail(const QString& key, const QString& detail) {
    config_.log(QStringLiteral("Flurrin update: ") + detail);
    // A failed attempt leaves nothing beside the application folder.
    if (!workFolder_.isEmpty()) {
        QDir(workFolder_).removeRecursively();
        workFolder_.clear();
    }
    error_ = key;
    setState(UpdaterState::failed);
}

void Updater::setState(UpdaterState state) {
    state_ = state;
    changed();
}

void Updater::changed() {
    if (onChange) onChange();
}

} // namespace flurrin
