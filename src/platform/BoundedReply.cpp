#include "platform/BoundedReply.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace flurrin {
namespace {

QString seconds(int ms) {
    return QString::number(ms / 1000.0);
}

// An error that only reports the HTTP status of an answer that arrived whole (404, 500, …).
bool isStatusError(QNetworkReply::NetworkError e) {
    return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError) ||
           (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

} // namespace

BoundedReply::BoundedReply(QNetworkAccessManager& network, QNetworkRequest request, TransferLimits limits,
                           QObject* parent)
    : QObject(parent)
    , limits_(limits) {
    request.setTransferTimeout(limits_.stallMs);
    reply_ = network.get(request);
    reply_->setReadBufferSize(bufferBytes);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &BoundedReply::checkAnnouncedLength);
    connect(reply_, &QNetworkReply::readyRead, this, &BoundedReply::read);
    connect(reply_, &QNetworkReply::finished, this, &BoundedReply::finish);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this,
            [this] { stop(QStringLiteral("no whole answer within %1 s").arg(seconds(limits_.deadlineMs))); });
    deadline_.start(limits_.deadlineMs);
}

BoundedReply::~BoundedReply() {
    if (!reply_) return;
    reply_->disconnect(this);
    if (reply_->isRunning()) reply_->abort();
    reply_->deleteLater();
}

int BoundedReply::status() const {
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void BoundedReply::checkAnnouncedLength() {
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid()) return;
    announced_ = length.toLongLong();
    if (*announced_ > limits_.largest)
        stop(QStringLiteral("the answer announces %1 bytes, more than %2")
                 .arg(*announced_)
                 .arg(limits_.largest));
}

void BoundedReply::read() {
    while (!finished_ && reply_ && reply_->bytesAvailable() > 0) {
        const QByteArray piece = reply_->read(bufferBytes);
        if (received_ + piece.size() > limits_.largest) {
            stop(QStringLiteral("the answer is longer than %1 bytes").arg(limits_.largest));
            return;
        }
        received_ += piece.size();
        if (onPiece)
            onPiece(piece);
        else
            body_ += piece;
        if (onProgress && !finished_) onProgress(received_, announced_);
    }
}

void BoundedReply::stop(const QString& why) {
    if (finished_) return;
    failure_ = why;
    // The reply finishes at once; finish() below covers a reply that is already gone.
    if (reply_) reply_->abort();
    finish();
}

void BoundedReply::finish() {
    if (finished_) return;
    // The last bytes; reading them may itself stop the transfer, which finishes it.
    if (failure_.isEmpty()) read();
    if (finished_) return;
    finished_ = true;
    deadline_.stop();
    if (failure_.isEmpty() && !reply_) failure_ = QStringLiteral("the request was dropped");
    if (failure_.isEmpty() && reply_->error() != QNetworkReply::NoError && !isStatusError(reply_->error())) {
        // Qt ends a transfer that stalled for the transfer time-out as cancelled.
        failure_ = reply_->error() == QNetworkReply::OperationCanceledError
                       ? QStringLiteral("nothing arrived for %1 s").arg(seconds(limits_.stallMs))
                       : reply_->errorString();
    }
    if (onFinished) onFinished();
}

} // namespace flurrin
