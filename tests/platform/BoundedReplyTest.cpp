/*
 * Checks BoundedReply against the loopback HttpTestServer and a FloodServer. A whole answer is
 * kept whatever its status, and an answer beyond the cap ends without the server being read on. A
 * slow answer ends at the deadline and a silent one at the stall limit. A piece taker can stop the
 * transfer, and a busy main thread throttles the network. The fixture's fetch builds a reply,
 * counts onFinished calls in `finishes` and pumps events until the reply reports finished.
 */
#include "platform/BoundedReply.h"

#include "support/EventLoop.h"
#include "support/FloodServer.h"
#include "support/HttpTestServer.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// The cap is 64 KiB, or 65 536 bytes.
constexpr qint64 cap = 64 * 1024;
// What the kernel's socket buffers and Qt's bounded read buffer may hold beyond what was read.
constexpr qint64 inFlight = 16 * 1024 * 1024;

// The fixture shares one network manager and one server across every fetch in a test, so counters
// such as `finishes` and bodyBytesSent() build up over the test.
struct BoundedReplyTest : ::testing::Test {
    HttpTestServer server;
    QNetworkAccessManager network;
    int finishes = 0;

    // A core application is made sure of first, because the replies need an event loop to run.
    void SetUp() override { ensureCoreApplication(); }

    // Fetches `path` with the given limits and waits until the transfer has ended.
    std::unique_ptr<BoundedReply> fetch(const QString& path, TransferLimits limits = {cap, 5000, 20000}) {
        // The limits are, in order, the byte cap, the stall limit in ms and the deadline in ms.
        // The trickle test's {cap, 400, 1000} ends with "within 1 s", and {cap, 300, 20000} ends
        // with "nothing arrived for 0.3 s".
        auto reply =
            std::make_unique<BoundedReply>(network, QNetworkRequest(QUrl(server.root() + path)), limits);
        reply->onFinished = [this] { ++finishes; };
        // This waits up to 30 s. The reply is returned even if it never finished, so that the
        // checks after it report what it did get.
        EXPECT_TRUE(waitUntil([&] { return reply->finished(); }, 30000));
        return reply;
    }
};

TEST_F(BoundedReplyTest, AWholeAnswerIsCollectedWhateverItsStatus) {
    server.serve(QStringLiteral("/ok"), HttpReply::ok("{\"a\": 1}"));
    server.serve(QStringLiteral("/missing"), HttpReply::withStatus(404, "no such page"));
    const auto ok = fetch(QStringLiteral("/ok"));
    EXPECT_EQ(ok->status(), 200);
    EXPECT_EQ(ok->failure(), QString());
    EXPECT_EQ(ok->body(), "{\"a\": 1}");
    const auto missing = fetch(QStringLiteral("/missing"));
    EXPECT_EQ(missing->status(), 404);
    // An HTTP error status is not a failure: failure() stays empty when the body arrived whole.
    EXPECT_EQ(missing->failure(), QString()) << "the error page arrived whole";
    EXPECT_EQ(missing->body(), "no such page");
    EXPECT_EQ(finishes, 2);
}

TEST_F(BoundedReplyTest, AnswersBeyondTheCapEndWithoutBeingRead) {
    // A null `failure` means the case must succeed with a 1000-byte body. Otherwise failure() must
    // be non-empty and contain the text. The empty text "" is contained in any string, so it only
    // asks for some failure.
    const struct {
        const char* name;
        HttpReply reply;
        const char* failure;
    } cases[] = {
        {"an announced length beyond the cap", HttpReply::streamed(qint64(1) << 30), "announces"},
        {"an unannounced body beyond the cap", HttpReply::streamed(qint64(1) << 30, false), "longer than"},
        {"a small announced length over a longer body",
         [] {
             HttpReply r = HttpReply::streamed(qint64(1) << 30, false);
             // The announced 1000 bytes are under the cap, so the reply takes exactly those and
             // ignores the rest of the 1 GiB stream.
             r.announcedLength = 1000;
             return r;
         }(),
         nullptr},
        {"an announced length longer than the body",
         [] {
             HttpReply r = HttpReply::ok("short");
             // Here 4000 bytes are announced but only the five of "short" follow, which must end
             // as a failure.
             r.announcedLength = 4000;
             return r;
         }(),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // bodyBytesSent() counts across all cases, so each case measures only the bytes sent since
        // it began.
        const qint64 sentBefore = server.bodyBytesSent();
        server.serve(QStringLiteral("/big"), c.reply);
        const auto reply = fetch(QStringLiteral("/big"));
        EXPECT_LE(reply->received(), cap);
        // The bound is 65 536 + 16 777 216 bytes. A reply that kept reading the 1 GiB stream would
        // go far past it.
        EXPECT_LT(server.bodyBytesSent() - sentBefore, cap + inFlight) << "the server was not read on";
        if (!c.failure) {
            EXPECT_EQ(reply->failure(), QString()) << "only what was announced is read";
            EXPECT_EQ(reply->body().size(), 1000);
        } else {
            EXPECT_FALSE(reply->failure().isEmpty());
            EXPECT_TRUE(reply->failure().contains(QLatin1String(c.failure)))
                << reply->failure().toStdString();
        }
    }
}

TEST_F(BoundedReplyTest, ATrickleEndsAtTheDeadlineAndSilenceAtTheStallLimit) {
    // Expecting the deadline's message, not the stall limit's, means pieces must keep arriving
    // more often than every 400 ms while the whole takes longer than 1000 ms.
    server.serve(QStringLiteral("/trickle"), HttpReply::trickled(QByteArray(1000, 'x'), 50));
    HttpReply silent;
    silent.delivery = HttpReply::Delivery::silent;
    server.serve(QStringLiteral("/silent"), silent);

    const auto trickle = fetch(QStringLiteral("/trickle"), {cap, 400, 1000});
    EXPECT_TRUE(trickle->failure().contains(QLatin1String("no whole answer within 1 s")))
        << trickle->failure().toStdString();
    EXPECT_LT(trickle->received(), 1000);

    const auto stalled = fetch(QStringLiteral("/silent"), {cap, 300, 20000});
    EXPECT_TRUE(stalled->failure().contains(QLatin1String("nothing arrived for 0.3 s")))
        << stalled->failure().toStdString();
    // Status 0 means that no answer head arrived before the stall limit ended the transfer.
    EXPECT_EQ(stalled->status(), 0);
}

TEST_F(BoundedReplyTest, APieceTakerCanStopTheTransfer) {
    server.serve(QStringLiteral("/big"), HttpReply::streamed(qint64(1) << 30, false));
    // With a cap of 1 << 40 bytes the cap cannot end this transfer, so only the taker's stop can.
    BoundedReply reply(network, QNetworkRequest(QUrl(server.root() + QStringLiteral("/big"))),
                       {qint64(1) << 40, 5000, 20000});
    qint64 taken = 0;
    reply.onPiece = [&](const QByteArray& piece) {
        taken += piece.size();
        // The stop happens once more than 65 536 bytes were taken, and its text becomes failure().
        if (taken > cap) reply.stop(QStringLiteral("enough"));
    };
    reply.onFinished = [this] { ++finishes; };
    ASSERT_TRUE(waitUntil([&] { return reply.finished(); }, 30000));
    EXPECT_EQ(reply.failure(), QStringLiteral("enough"));
    EXPECT_TRUE(reply.body().isEmpty()) << "pieces go to the taker, not into the body";
    // Events run for another 100 ms, so a second onFinished after the stop would be counted.
    spinFor(100);
    EXPECT_EQ(finishes, 1);
}

// While the main thread is busy, Qt's network thread goes on receiving; the bounded read buffer
// throttles it instead of letting it fill memory.
TEST_F(BoundedReplyTest, ABusyMainThreadThrottlesTheNetwork) {
    FloodServer flood;
    // Only the taker's stop ends this transfer: the cap is 1 << 40 bytes and the deadline 60 s.
    BoundedReply reply(network, QNetworkRequest(QUrl(flood.url())), {qint64(1) << 40, 5000, 60000});
    qint64 taken = 0;
    reply.onPiece = [&](const QByteArray& piece) { taken += piece.size(); };
    ASSERT_TRUE(waitUntil([&] { return taken > 0; }));
    const qint64 before = flood.bytesSent();
    // The main thread sleeps for 2 s without running events. The bytes the flood server sends
    // meanwhile must stay under 16 MiB.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(flood.bytesSent() - before, inFlight);
    reply.stop(QStringLiteral("done"));
}

} // namespace
