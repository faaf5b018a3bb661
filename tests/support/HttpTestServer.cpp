#include "support/HttpTestServer.h"

#include "support/EventLoop.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace flurrin::test {
namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

std::optional<qint64> announcedLength(const HttpReply& reply) {
    if (reply.announcedLength) return *reply.announcedLength < 0 ? std::nullopt : reply.announcedLength;
    switch (reply.delivery) {
    case HttpReply::Delivery::unsized:
        return std::nullopt;
    case HttpReply::Delivery::stream:
        return reply.streamBytes;
    default:
        return reply.body.size();
    }
}

QByteArray head(const HttpReply& reply) {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    if (const auto length = announcedLength(reply))
        out += "Content-Length: " + QByteArray::number(*length) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    return out + "\r\n";
}

// Parses one request from the front of `buffer` and removes it; false while it is incomplete.
bool takeRequest(QByteArray& buffer, HttpRequest& request) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    request.path = target.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(target);
    request.headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    const qsizetype bodyStart = headEnd + 4;
    if (buffer.size() < bodyStart + length) return false;
    request.body = buffer.mid(bodyStart, length);
    buffer.remove(0, bodyStart + length);
    return true;
}

} // namespace

HttpReply HttpReply::ok(const QByteArray& body, const QByteArray& contentType) {
    HttpReply reply;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

HttpReply HttpReply::file(const QString& path, const QByteArray& contentType) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "recorded document missing: " << path.toStdString();
    return ok(file.readAll(), contentType);
}

HttpReply HttpReply::withStatus(int status, const QByteArray& body) {
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

HttpReply HttpReply::streamed(qint64 bytes, bool announced) {
    HttpReply reply;
    reply.contentType = "application/octet-stream";
    reply.delivery = Delivery::stream;
    reply.streamBytes = bytes;
    if (!announced) reply.announcedLength = -1;
    return reply;
}

HttpReply HttpReply::trickled(const QByteArray& body, int intervalMs) {
    HttpReply reply = ok(body);
    reply.delivery = Delivery::trickle;
    reply.trickleMs = intervalMs;
    return reply;
}

HttpTestServer::HttpTestServer(quint16 port) {
    ensureCoreApplication();
    connect(&server_, &QTcpServer::newConnection, this, &HttpTestServer::accept);
    const bool listening = server_.listen(QHostAddress::LocalHost, port);
    EXPECT_TRUE(listening) << "port " << port << ": " << server_.errorString().toStdString();
    port_ = server_.serverPort();
}

HttpTestServer::~HttpTestServer() {
    close();
}

QString HttpTestServer::root() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void HttpTestServer::serve(const QString& path, const HttpReply& reply) {
    replies_.insert(path, reply);
}

void HttpTestServer::serveOthers(const HttpReply& reply) {
    others_ = reply;
}

void HttpTestServer::close() {
    server_.close();
    // The sockets are the server's children; unhook them first so none reports back while it goes.
    const auto sockets = server_.findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    pending_.clear();
    streaming_.clear();
}

void HttpTestServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        pending_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending_.remove(socket);
            streaming_.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpTestServer::readFrom(QTcpSocket* socket) {
    const auto it = pending_.find(socket);
    if (it == pending_.end()) return; // already answered: every answer ends the connection
    it->append(socket->readAll());
    HttpRequest request;
    if (!takeRequest(*it, request)) return;
    pending_.erase(it);
    requests_.push_back(request);
    const HttpReply reply = replies_.value(request.path, others_);
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, [this, socket, reply] { answer(socket, reply); });
    else
        answer(socket, reply);
}

void HttpTestServer::answer(QTcpSocket* socket, const HttpReply& reply) {
    switch (reply.delivery) {
    case HttpReply::Delivery::silent:
        return;
    case HttpReply::Delivery::hangUp:
        socket->disconnectFromHost();
        return;
    case HttpReply::Delivery::truncated:
        socket->write(head(reply) + reply.body.left(reply.body.size() / 2));
        socket->disconnectFromHost();
        return;
    case HttpReply::Delivery::whole:
    case HttpReply::Delivery::unsized:
        socket->write(head(reply) + reply.body);
        socket->disconnectFromHost();
        return;
    case HttpReply::Delivery::stream:
        socket->write(head(reply));
        streaming_.insert(socket, reply.streamBytes);
        // Tops up the socket as the client takes what was written, so the server never holds much.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { stream(socket); });
        stream(socket);
        return;
    case HttpReply::Delivery::trickle: {
        socket->write(head(reply));
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket,
                [this, socket, timer, body = reply.body, next = qsizetype(0)]() mutable {
                    if (next == body.size()) {
                        timer->stop();
                        socket->disconnectFromHost();
                        return;
                    }
                    socket->write(body.mid(next++, 1));
                    ++bodyBytesSent_;
                });
        timer->start(reply.trickleMs);
        return;
    }
    }
}

void HttpTestServer::stream(QTcpSocket* socket) {
    static const QByteArray filler(64 * 1024, 'x');
    const auto left = streaming_.find(socket);
    if (left == streaming_.end()) return;
    while (*left > 0 && socket->bytesToWrite() < filler.size() * 4) {
        const qint64 n = std::min<qint64>(*left, filler.size());
        socket->write(filler.constData(), n);
        *left -= n;
        bodyBytesSent_ += n;
    }
    if (*left > 0) return;
    streaming_.erase(left);
    socket->disconnectFromHost();
}

} // namespace flurrin::test
