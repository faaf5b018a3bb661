#pragma once

#include <QString>
#include <atomic>
#include <thread>

namespace flurrin::test {

// An HTTP server on 127.0.0.1 that answers one request with 200 and an endless body, written from a
// thread of its own as fast as the client takes it, so it keeps sending while the test's main thread
// is busy. It stops when the client hangs up.
class FloodServer {
public:
    FloodServer();
    ~FloodServer();
    FloodServer(const FloodServer&) = delete;
    FloodServer& operator=(const FloodServer&) = delete;

    // "http://127.0.0.1:<port>/flood".
    QString url() const;
    // Bytes of body the client has taken so far.
    qint64 bytesSent() const { return sent_.load(); }

private:
    void serve();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<qint64> sent_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace flurrin::test
