#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>
#include <optional>
#include <vector>

class QTcpSocket;

namespace flurrin::test {

// One request as the server received it.
struct HttpRequest {
    QByteArray method;
    QString path; // percent-decoded
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    // The value of a header, by name in any case; empty when absent.
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

// How the server answers one path.
struct HttpReply {
    enum class Delivery {
        whole,     // status line, headers and the whole body
        truncated, // announces the whole body but sends only its first half, then hangs up
        silent,    // reads the request and never answers
        hangUp,    // closes the connection without a word
        unsized,   // the whole body without announcing its length, then hangs up
        stream,    // `streamBytes` bytes of filler, written as fast as the client takes them
        trickle,   // the body one byte every `trickleMs`
    };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0; // waits this long before answering
    Delivery delivery = Delivery::whole;
    qint64 streamBytes = 0;
    int trickleMs = 1000;
    // The Content-Length to announce in place of the body's true length; a negative one announces none.
    std::optional<qint64> announcedLength;

    static HttpReply ok(const QByteArray& body, const QByteArray& contentType = "application/json");
    // The bytes of a recorded document; a missing file fails the running test.
    static HttpReply file(const QString& path, const QByteArray& contentType = "application/json");
    static HttpReply withStatus(int status, const QByteArray& body = {});
    // `bytes` of filler, announced unless `announced` is false.
    static HttpReply streamed(qint64 bytes, bool announced = true);
    // `body`, one byte every `intervalMs`.
    static HttpReply trickled(const QByteArray& body, int intervalMs);
};

// A small HTTP/1.1 server on 127.0.0.1 at a free port, for tests of network code. Answers each path
// with the reply set for it (404 otherwise) and records every request. Runs on the thread's event
// loop: tests wait with waitUntil() (support/EventLoop.h).
class HttpTestServer : public QObject {
public:
    // At `port`, or at a free one when it is 0. A fixed port serves what was made for it beforehand,
    // such as a feed whose signed addresses name the port.
    explicit HttpTestServer(quint16 port = 0);
    ~HttpTestServer() override;
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>", without a trailing slash.
    QString root() const;

    // The reply for requests whose path is exactly `path` (query ignored); replaces an earlier one.
    void serve(const QString& path, const HttpReply& reply);
    // The reply for every path without its own; initially 404 with an empty body.
    void serveOthers(const HttpReply& reply);

    const std::vector<HttpRequest>& requests() const { return requests_; }
    int requestCount() const { return static_cast<int>(requests_.size()); }
    // Bytes of streamed and trickled bodies handed to the connections so far.
    qint64 bodyBytesSent() const { return bodyBytesSent_; }

    // Stops listening and drops open connections: new connections to port() are refused.
    void close();

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpReply& reply);
    void stream(QTcpSocket* socket);

    QTcpServer server_;
    quint16 port_ = 0;
    QHash<QString, HttpReply> replies_;
    HttpReply others_ = HttpReply::withStatus(404);
    QHash<QTcpSocket*, QByteArray> pending_; // connections whose request is still arriving
    QHash<QTcpSocket*, qint64> streaming_;   // bytes of filler each streaming connection has still to send
    std::vector<HttpRequest> requests_;
    qint64 bodyBytesSent_ = 0;
};

} // namespace flurrin::test
