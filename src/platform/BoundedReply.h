#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace flurrin {

// How much one transfer may bring and how long it may take.
struct TransferLimits {
    // Bytes of body at most; a longer body, or a longer announced length, ends the transfer.
    qint64 largest = 0;
    // The longest wait for the next bytes.
    int stallMs = 0;
    // The longest transfer in all, so that a server trickling bytes cannot hold it for ever.
    int deadlineMs = 0;
};

// One GET whose body is read as it arrives and never held beyond its limits: Qt keeps at most
// `bufferBytes` unread (the network is throttled while the main thread is busy), the body stops at
// `largest` bytes, and the transfer ends after `stallMs` without data or `deadlineMs` in all. The
// body goes piece by piece to `onPiece`, or, without one, is collected for body(). Main thread.
class BoundedReply final : public QObject {
public:
    static constexpr qint64 bufferBytes = 256 * 1024;

    // Sends `request` through `network` at once.
    BoundedReply(QNetworkAccessManager& network, QNetworkRequest request, TransferLimits limits,
                 QObject* parent = nullptr);
    // Ends a running transfer without calling back.
    ~BoundedReply() override;

    // Each piece of the body as it arrives, whatever the status; stop() may be called from here.
    std::function<void(const QByteArray& piece)> onPiece;
    // After each piece: the bytes received so far and the length the server announced, if any.
    std::function<void(qint64 received, std::optional<qint64> announced)> onProgress;
    // Once, when the transfer has ended in any way. Delete this object later, not from here.
    std::function<void()> onFinished;

    // Ends the transfer now; failure() becomes `why`.
    void stop(const QString& why);

    bool finished() const { return finished_; }
    // The HTTP status; 0 while no HTTP answer has come (or none came).
    int status() const;
    // Why the body is not the whole of what the server answered: a transport error, a limit or a
    // stop. Empty when the body arrived whole, whatever its status.
    const QString& failure() const { return failure_; }
    // The body, when no onPiece takes it.
    const QByteArray& body() const { return body_; }
    qint64 received() const { return received_; }

private:
    void read();
    void checkAnnouncedLength();
    void finish();

    QPointer<QNetworkReply> reply_;
    TransferLimits limits_;
    QTimer deadline_;
    QByteArray body_;
    qint64 received_ = 0;
    std::optional<qint64> announced_;
    QString failure_;
    bool finished_ = false;
};

} // namespace flurrin
