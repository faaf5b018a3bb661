#pragma once

#include "foundation/SerialQueue.h"
#include "services/UpdaterService.h"
#include "services/update/SigningKey.h"
#include "services/update/UpdateFeed.h"
#include "services/update/UpdaterConfig.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

namespace flurrin {

class BoundedReply;

// The self-updater: asks the maker's signed feed whether a newer version exists, and brings it in
// either in place (download the archive, check its signed digest, unpack it beside the running
// folder and let a shell script swap the folders once this process has ended) or, when the
// application folder may not be replaced, by handing the verified installer package to the
// desktop's installer. Lives on the main thread; unpacking runs on a worker.
class Updater final : public QObject, public UpdaterService {
public:
    // The Ukrainian keys of the texts that describe a failure.
    static const QString noInternetKey;
    static const QString serverKey;
    static const QString downloadKey;
    static const QString installKey;
    // A check asked for by the user in a build without the maker's key.
    static const QString noUpdatesKey;

    explicit Updater(UpdaterConfig config = {});
    ~Updater() override;

    void start() override;
    void check(bool manual) override;
    void checkIfStale() override;
    void install() override;

    UpdaterState state() const override { return state_; }
    QString newest() const override { return newest_; }
    double progress() const override { return progress_; }
    QString error() const override { return error_; }
    QString current() const override { return config_.version; }
    bool takesUpdates() const override { return key_.has_value(); }

    // True when the application folder holds this application and it, its bin/ and the folder
    // above may all be written, so the folder can be swapped for a new one.
    bool canSwapInPlace() const;

    // The fraction to report once `written` of `total` bytes have arrived, after `reported` was
    // reported: only steps of a whole per cent or more, and always the end. Nothing when the
    // server gave no length or the step is too small.
    static std::optional<double> progressStep(double reported, qint64 written, qint64 total);

private:
    struct Download;

    QNetworkRequest request(const QUrl& url) const;
    void answer(const BoundedReply& reply);
    bool beginDownload(bool viaInstaller);
    void received(const QByteArray& piece);
    void downloadFinished();
    void unpack();
    void swapIn(const QString& fresh);
    void openInstaller();
    void fail(const QString& key, const QString& detail);
    void setState(UpdaterState state);
    void changed();
    QString parentFolder() const;
    QString keptPackage() const;

    UpdaterConfig config_;
    std::optional<SigningKey> key_;
    QNetworkAccessManager network_;
    QTimer timer_;

    UpdaterState state_ = UpdaterState::idle;
    QString newest_;
    double progress_ = 0;
    QString error_;
    // The last signed feed that offered a version newer than this one: only it is ever installed.
    std::optional<UpdateFeed> offer_;
    bool manual_ = false;
    std::optional<double> lastCheck_; // media seconds of the last answer
    bool viaInstaller_ = false;
    std::unique_ptr<Download> download_;
    QString workFolder_; // the private folder of the running in-place attempt

    // Last, so it is destroyed first: its destructor waits for the unpacking to end.
    SerialQueue worker_{QStringLiteral("flurrin.update.unpack")};
};

} // namespace flurrin
