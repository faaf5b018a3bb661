#include "services/News.h"

#include "foundation/Defaults.h"
#include "foundation/Settings.h"
#include "support/EventLoop.h"
#include "support/ScratchHome.h"
#include "support/SpecialFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson();
}

QJsonObject announcement(const QString& id, const QString& text = QStringLiteral("Hello")) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("text"), text}};
}

class NewsTest : public ::testing::Test {
protected:
    NewsTest() {
        ensureCoreApplication();
        news.onChange = [this] { ++changes; };
    }

    ScratchHome home;
    Defaults defaults{home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json")};
    Settings settings{defaults};
    News news{settings};
    int changes = 0;
};

TEST_F(NewsTest, TextPicksTheInterfaceLanguageThenEnglishThenTheFirstEntry) {
    const QJsonObject deEn{{QStringLiteral("de"), QStringLiteral("Hallo")},
                           {QStringLiteral("en"), QStringLiteral("Hi")}};
    const QJsonObject onlyIt{{QStringLiteral("it"), QStringLiteral("Ciao")}};
    const struct {
        QJsonValue text;
        Lang lang;
        std::optional<QString> shown;
    } cases[] = {
        {deEn, Lang::pl, QStringLiteral("Hi")},
        {deEn, Lang::de, QStringLiteral("Hallo")},
        {onlyIt, Lang::en, QStringLiteral("Ciao")},
        {QStringLiteral("Привіт"), Lang::fr, QStringLiteral("Привіт")},
        {QJsonObject{}, Lang::en, std::nullopt},
        {QJsonObject{{QStringLiteral("en"), QStringLiteral("Hi")}, {QStringLiteral("de"), 3}}, Lang::en,
         std::nullopt},
        {QStringLiteral(""), Lang::en, std::nullopt},
        {12, Lang::en, std::nullopt},
    };
    for (const auto& c : cases) {
        news.apply(json({{QStringLiteral("id"), QStringLiteral("a")}, {QStringLiteral("text"), c.text}}),
                   c.lang);
        EXPECT_EQ(news.current() ? std::optional(news.current()->text) : std::nullopt, c.shown)
            << QJsonDocument(QJsonObject{{QStringLiteral("t"), c.text}})
                   .toJson(QJsonDocument::Compact)
                   .toStdString()
            << " in " << rawValue(c.lang).toStdString();
    }
    EXPECT_EQ(changes, static_cast<int>(std::size(cases))) << "every applied document tells the interface";
}

TEST_F(NewsTest, ButtonAndOnlyWebAddressesAreKept) {
    const struct {
        const char* url;
        bool kept;
    } cases[] = {
        {"https://brisvane.ua/news", true},
        {"http://example.org/a?b=c", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {"ftp://example.org/x", false},
        {"https://", false},
        {"not an address", false},
    };
    for (const auto& c : cases) {
        QJsonObject doc = announcement(QStringLiteral("a"));
        doc.insert(QStringLiteral("button"), QJsonObject{{QStringLiteral("en"), QStringLiteral("Read")}});
        doc.insert(QStringLiteral("url"), QLatin1String(c.url));
        news.apply(json(doc), Lang::en);
        ASSERT_TRUE(news.current());
        EXPECT_EQ(news.current()->button, QStringLiteral("Read"));
        EXPECT_EQ(news.current()->url.has_value(), c.kept) << c.url;
    }

    news.apply(json({{QStringLiteral("id"), QStringLiteral("b")},
                     {QStringLiteral("text"), QStringLiteral("Hi")},
                     {QStringLiteral("button"), QStringLiteral("Go")}}),
               Lang::en);
    EXPECT_EQ(news.current(),
              (NewsItem{QStringLiteral("b"), QStringLiteral("Hi"), QStringLiteral("Go"), std::nullopt}))
        << "a caption without an address";
}

TEST_F(NewsTest, BrokenDocumentsKeepTheAnnouncementAndUnusableOnesRemoveIt) {
    news.apply(json(announcement(QStringLiteral("a"))), Lang::en);
    ASSERT_TRUE(news.current());
    changes = 0;

    for (const QByteArray& broken : {QByteArray("{"), QByteArray("[1, 2]"), QByteArray("\"text\"")})
        news.apply(broken, Lang::en);
    EXPECT_TRUE(news.current()) << "bytes that are not a JSON object change nothing";
    EXPECT_EQ(changes, 0);

    news.apply(json({{QStringLiteral("id"), 5}, {QStringLiteral("text"), QStringLiteral("x")}}), Lang::en);
    EXPECT_FALSE(news.current()) << "an id that is not a text removes the announcement";
    EXPECT_EQ(changes, 1);
}

TEST_F(NewsTest, ClosedAnnouncementStaysHiddenUntilAnotherIdArrives) {
    news.apply(json(announcement(QStringLiteral("A"))), Lang::en);
    ASSERT_TRUE(news.visible());
    news.dismiss();
    EXPECT_FALSE(news.visible());
    EXPECT_EQ(defaults.stringValue(SettingKeys::newsDismissed.key), QStringLiteral("A"));

    // Another process (or the next launch) reads the same choice from the settings file.
    Defaults again(defaults.filePath());
    Settings reread(again);
    News later(reread);
    later.apply(json(announcement(QStringLiteral("A"), QStringLiteral("Changed text"))), Lang::en);
    EXPECT_FALSE(later.visible()) << "hidden at once, even after a restart";

    news.apply(json(announcement(QStringLiteral("B"))), Lang::en);
    EXPECT_EQ(news.visible()->id, QStringLiteral("B"));
    news.dismiss();
    news.apply(json(announcement(QStringLiteral("A"))), Lang::en);
    EXPECT_EQ(news.visible()->id, QStringLiteral("A")) << "only the latest closed id is remembered";
}

TEST_F(NewsTest, DismissingWithoutAnAnnouncementStoresNothingButTells) {
    news.dismiss();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(defaults.contains(SettingKeys::newsDismissed.key));
}

TEST_F(NewsTest, FetchReadsTheFileNamedByVeltaNews) {
    {
        const EnvGuard unset("VELTA_NEWS");
        news.start();
        EXPECT_EQ(changes, 0) << "without the variable nothing is read and nothing told";
    }
    const QString path = home.path() + QStringLiteral("/news.json");
    const EnvGuard named("VELTA_NEWS", QFile::encodeName(path));
    news.fetch();
    EXPECT_EQ(changes, 0) << "a missing file changes nothing";

    ASSERT_TRUE(writeFile(path, json(announcement(QStringLiteral("n1"), QStringLiteral("Snow!")))));
    news.fetch();
    ASSERT_TRUE(news.visible());
    EXPECT_EQ(news.visible()->text, QStringLiteral("Snow!"));
    EXPECT_EQ(changes, 1);
}

TEST_F(NewsTest, VeltaNewsNamingSomethingElseThanASmallFileChangesNothing) {
    const QString path = home.path() + QStringLiteral("/news.json");
    const EnvGuard named("VELTA_NEWS", QFile::encodeName(path));
    const struct {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"a named pipe", [&] { return makePipe(path); }},
        {"an endless device", [&] { return makeLinkToEndlessDevice(path); }},
        {"a document far longer than an announcement",
         [&] {
             QByteArray document = json(announcement(QStringLiteral("n1"), QStringLiteral("Snow!")));
             document.append(QByteArray(News::largestDocument, ' '));
             return writeFile(path, document);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        ASSERT_TRUE(c.make());
        EXPECT_TRUE(endsWithoutWaitingOn(path, [&] { news.fetch(); })) << "the news waited";
        EXPECT_EQ(changes, 0);
        EXPECT_FALSE(news.current());
    }
}

} // namespace
