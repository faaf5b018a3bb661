#include "services/update/UpdateFeed.h"

#include "services/UpdateFixtures.h"
#include "services/update/SigningKey.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class UpdateFeedTest : public ::testing::Test {
protected:
    TestSigner maker;
    SigningKey key = *SigningKey::fromBase64(maker.publicKey());
    FeedFields fields{QStringLiteral("1.3"), QStringLiteral("https://host.example/update/Flurrin-1.3.tar.gz"),
                      QStringLiteral("AB12"), QStringLiteral("cd34")};

    std::optional<UpdateFeed> read(const QByteArray& body) {
        problem.clear();
        return UpdateFeed::read(body, &key, problem);
    }
    // The signed feed with one key replaced after signing.
    QByteArray tampered(const QString& name, const QJsonValue& value) {
        QJsonObject feed = QJsonDocument::fromJson(signedFeed(maker, fields)).object();
        feed.insert(name, value);
        return QJsonDocument(feed).toJson();
    }
    QString problem;
};

TEST_F(UpdateFeedTest, ReadsASignedFeed) {
    const auto feed = read(signedFeed(maker, fields));
    ASSERT_TRUE(feed) << problem.toStdString();
    EXPECT_EQ(feed->version, QStringLiteral("1.3"));
    EXPECT_EQ(feed->url.toString(), fields.url);
    EXPECT_EQ(feed->sha256, QStringLiteral("ab12")); // compared in lower case
    EXPECT_EQ(feed->packageSha256, QStringLiteral("cd34"));
    EXPECT_EQ(feed->packageUrl().toString(), QStringLiteral("https://host.example/update/Flurrin-1.3.deb"));
}

TEST_F(UpdateFeedTest, ADigestMayBeMissingButIsThenEmpty) {
    fields.sha256.clear();
    const auto feed = read(signedFeed(maker, fields));
    ASSERT_TRUE(feed) << problem.toStdString();
    EXPECT_TRUE(feed->sha256.isEmpty());
}

TEST_F(UpdateFeedTest, RefusesWhatTheMakerDidNotSign) {
    TestSigner stranger;
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"another key", signedFeed(stranger, fields)},
        {"changed version", tampered(QStringLiteral("version"), QStringLiteral("1.4"))},
        {"changed url", tampered(QStringLiteral("url"), QStringLiteral("https://evil.example/x.tar.gz"))},
        {"changed digest", tampered(QStringLiteral("sha256"), QStringLiteral("00"))},
        {"changed package digest", tampered(QStringLiteral("packageSha256"), QStringLiteral("ee"))},
        {"no signature", tampered(QStringLiteral("signature"), QJsonValue())},
        {"signature not base64", tampered(QStringLiteral("signature"), QStringLiteral("!!"))},
        {"short signature", tampered(QStringLiteral("signature"), QStringLiteral("AAAA"))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(read(c.body)) << c.name;
        EXPECT_TRUE(problem.contains(QStringLiteral("signature"))) << c.name << ": " << problem.toStdString();
    }
}

TEST_F(UpdateFeedTest, RefusesUnusableTexts) {
    const struct {
        const char* name;
        FeedFields fields;
    } cases[] = {
        {"version with a letter", {QStringLiteral("1.3b"), fields.url, {}, {}}},
        {"version climbing", {QStringLiteral("../1"), fields.url, {}, {}}},
        {"five parts", {QStringLiteral("1.2.3.4.5"), fields.url, {}, {}}},
        {"relative url", {QStringLiteral("1.3"), QStringLiteral("/update/x.tar.gz"), {}, {}}},
        {"file url", {QStringLiteral("1.3"), QStringLiteral("file:///etc/passwd"), {}, {}}},
        {"url with a line break",
         {QStringLiteral("1.3"), QStringLiteral("https://h.example/a\nsha256=1"), {}, {}}},
        {"digest with a line break", {QStringLiteral("1.3"), fields.url, QStringLiteral("ab\ncd"), {}}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(read(signedFeed(maker, c.fields))) << c.name;
    for (const QByteArray& body :
         {QByteArray("not json"), QByteArray("[1]"), QByteArray("{\"version\": 1.3}")})
        EXPECT_FALSE(read(body)) << body.constData();
}

TEST_F(UpdateFeedTest, WithoutABuiltInKeyEveryFeedIsRefused) {
    EXPECT_FALSE(SigningKey::fromBase64(QByteArray()));
    EXPECT_FALSE(SigningKey::fromBase64("c2hvcnQ="));
    EXPECT_FALSE(UpdateFeed::read(signedFeed(maker, fields), nullptr, problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("key")));
}

} // namespace
