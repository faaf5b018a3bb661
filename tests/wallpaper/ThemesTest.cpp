#include "wallpaper/Themes.h"

#include "support/EventLoop.h"
#include "support/HttpTestServer.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"
#include "support/SystemLogLines.h"
#include "wallpaper/ResourceBundle.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

QByteArray pictureBytes(const QString& id, const QString& slot) {
    return (id + u'-' + slot).toUtf8().repeated(500);
}

struct ThemesRig : ::testing::Test {
    ScratchHome home;
    ManualClock clock;
    HttpTestServer server;
    QTemporaryDir bundleDir;
    ResourceBundle bundle{bundleDir.path()};
    std::unique_ptr<Themes> themes;
    int landings = 0;

    void SetUp() override { ensureCoreApplication(); }

    // A catalogue of themes served by the local server (base `base`, default the server's /themes/), with
    // correct digests unless `badSlot` names a picture whose digest is wrong.
    QByteArray serveCatalog(const QStringList& ids, QString base = {}, const QString& badSlot = {},
                            int delayMs = 0) {
        if (base.isEmpty()) base = server.root() + QStringLiteral("/themes/");
        QJsonArray list;
        for (const QString& id : ids) {
            QJsonObject files;
            for (const QString& slot : ThemeFiles::slots()) {
                const QByteArray bytes = pictureBytes(id, slot);
                const QString path = id + u'/' + slot + QStringLiteral(".jpg");
                HttpReply reply = HttpReply::ok(bytes, "image/jpeg");
                reply.delayMs = delayMs;
                server.serve(QStringLiteral("/themes/") + path, reply);
                files.insert(slot, QJsonObject{{QStringLiteral("path"), path},
                                               {QStringLiteral("sha256"),
                                                slot == badSlot ? Themes::hex("other") : Themes::hex(bytes)},
                                               {QStringLiteral("size"), bytes.size()}});
            }
            list.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("files"), files}});
        }
        const QByteArray document =
            QJsonDocument(QJsonObject{{QStringLiteral("base"), base}, {QStringLiteral("themes"), list}})
                .toJson();
        server.serve(QStringLiteral("/themes/themes.json"), HttpReply::ok(document));
        return document;
    }

    ThemeStoreConfig config() const {
        return ThemeStoreConfig{server.root() + QStringLiteral("/themes/themes.json"), true, 5000, 5000};
    }
    void makeThemes(const ThemeStoreConfig& c) {
        themes = std::make_unique<Themes>(bundle, c);
        themes->onThemeLanded = [this] { ++landings; };
    }
    void makeThemes() { makeThemes(config()); }
    void loadCatalog() {
        themes->refreshCatalog(true);
        ASSERT_TRUE(waitUntil([&] { return !themes->list().empty(); }));
    }
    QStringList requestedPaths() const {
        QStringList paths;
        for (const HttpRequest& r : server.requests())
            paths << r.path;
        return paths;
    }
};

TEST_F(ThemesRig, TheCatalogueIsAskedAtMostEverySixHoursAndKeptByteForByte) {
    const QByteArray document = serveCatalog({QStringLiteral("lake")});
    makeThemes();
    themes->refreshCatalog(false);
    ASSERT_TRUE(waitUntil([&] { return themes->list().size() == 1; }));
    themes->refreshCatalog(false);
    clock.advance(21599);
    themes->refreshCatalog(false);
    spinFor(100);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(readFile(ThemeFiles::dir() + QStringLiteral("/themes.json")), document);
    EXPECT_TRUE(server.requests()[0].header("user-agent").startsWith("Flurrin/"));

    // A failing answer leaves list and store as they were.
    server.serve(QStringLiteral("/themes/themes.json"), HttpReply::withStatus(500, "{}"));
    clock.advance(2);
    themes->refreshCatalog(false);
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 2; }));
    spinFor(100);
    EXPECT_EQ(themes->list().size(), 1u);
    EXPECT_EQ(readFile(ThemeFiles::dir() + QStringLiteral("/themes.json")), document);

    // The tick process fetches nothing.
    themes->setNoDownloads(true);
    themes->refreshCatalog(true);
    themes->download(QStringLiteral("lake"), [] { FAIL(); });
    spinFor(100);
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(ThemesRig, ADownloadLandsWholeAndCallsEveryWaiterOnceInOrder) {
    serveCatalog({QStringLiteral("lake")});
    makeThemes();
    loadCatalog();
    const QString stale = ThemeFiles::dir() + QStringLiteral("/lake/lake-stale.jpg");
    ASSERT_TRUE(writeFile(stale, "from an earlier landing"));
    QStringList calls;
    themes->download(QStringLiteral("lake"), [&] { calls << QStringLiteral("first"); });
    themes->download(QStringLiteral("lake"), [&] { calls << QStringLiteral("second"); });
    EXPECT_EQ(themes->progress().value(QStringLiteral("lake"), -1), 0.0);
    ASSERT_TRUE(waitUntil([&] { return themes->ready(QStringLiteral("lake")); }));
    spinFor(50);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(landings, 1);
    EXPECT_TRUE(themes->progress().isEmpty());
    EXPECT_EQ(server.requestCount(), 1 + 6) << "the catalogue, then each picture once";
    EXPECT_EQ(readFile(ThemeFiles::dir() + QStringLiteral("/lake/lake-dawn.jpg")),
              pictureBytes(QStringLiteral("lake"), QStringLiteral("dawn")));
    EXPECT_FALSE(QFileInfo::exists(ThemeFiles::dir() + QStringLiteral("/.lake.part")));
    EXPECT_FALSE(QFileInfo::exists(stale)) << "the new folder replaces the old one whole";
    EXPECT_FALSE(QFileInfo::exists(ThemeFiles::dir() + QStringLiteral("/.lake.old")));

    // Ready now: the callback runs at once and nothing is fetched.
    bool now = false;
    themes->download(QStringLiteral("lake"), [&] { now = true; });
    EXPECT_TRUE(now);
    EXPECT_EQ(server.requestCount(), 7);
}

// A catalogue that states no size for the theme (or too small a one): the progress shown never passes 1.
TEST_F(ThemesRig, DownloadProgressNeverPassesTheWhole) {
    serveCatalog({QStringLiteral("lake")});
    makeThemes();
    loadCatalog();
    std::vector<double> shown;
    themes->onChange = [&] { shown.push_back(themes->progress().value(QStringLiteral("lake"), 0)); };
    themes->download(QStringLiteral("lake"), {});
    ASSERT_TRUE(waitUntil([&] { return themes->ready(QStringLiteral("lake")); }));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 1.0);
}

TEST_F(ThemesRig, ABadDigestFailsTheThemeAndKeepsTheOldFolder) {
    serveCatalog({QStringLiteral("lake")}, {}, QStringLiteral("blue"));
    makeThemes();
    loadCatalog();
    const QString old = ThemeFiles::dir() + QStringLiteral("/lake/lake-dawn.jpg");
    ASSERT_TRUE(writeFile(old, "an earlier landing"));
    bool called = false;
    themes->download(QStringLiteral("lake"), [&] { called = true; });
    ASSERT_TRUE(waitUntil([&] { return themes->failed().contains(QStringLiteral("lake")); }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(themes->progress().isEmpty());
    EXPECT_EQ(readFile(old), "an earlier landing");
    EXPECT_FALSE(QFileInfo::exists(ThemeFiles::dir() + QStringLiteral("/.lake.part")));
    EXPECT_FALSE(QFileInfo::exists(ThemeFiles::dir() + QStringLiteral("/lake/lake-blue.jpg")));
    EXPECT_EQ(landings, 0);
}

TEST_F(ThemesRig, AMoveThatFailsKeepsTheOldTheme) {
    serveCatalog({QStringLiteral("lake")});
    makeThemes();
    loadCatalog();
    const QString old = ThemeFiles::dir() + QStringLiteral("/lake/lake-dawn.jpg");
    ASSERT_TRUE(writeFile(old, "an earlier landing"));
    // A file where the old folder would be set aside: the move cannot happen.
    ASSERT_TRUE(writeFile(ThemeFiles::dir() + QStringLiteral("/.lake.old"), "in the way"));
    themes->download(QStringLiteral("lake"), {});
    ASSERT_TRUE(waitUntil([&] { return themes->failed().contains(QStringLiteral("lake")); }));
    EXPECT_EQ(readFile(old), "an earlier landing");
    EXPECT_FALSE(QFileInfo::exists(ThemeFiles::dir() + QStringLiteral("/.lake.part")));
    EXPECT_EQ(landings, 0);
}

TEST_F(ThemesRig, ThemesAreFetchedStrictlyOneAfterAnother) {
    serveCatalog({QStringLiteral("lake"), QStringLiteral("pier")}, {}, {}, 20);
    makeThemes();
    loadCatalog();
    themes->downloadAll();
    themes->download(QStringLiteral("lake"), {});
    EXPECT_EQ(themes->progress().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return themes->progress().isEmpty(); }, 10000));
    QStringList paths = requestedPaths();
    paths.removeFirst();
    ASSERT_EQ(paths.size(), 12) << "each theme queued once";
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(paths[i].startsWith(QLatin1String("/themes/lake/")));
        EXPECT_TRUE(paths[i + 6].startsWith(QLatin1String("/themes/pier/")));
    }
    EXPECT_TRUE(themes->ready(QStringLiteral("pier")));
}

TEST_F(ThemesRig, ThumbnailsAreStoredOnlyWhenTheirDigestMatches) {
    const QByteArray thumb = "a small picture";
    server.serve(QStringLiteral("/themes/thumbs/lake.jpg"), HttpReply::ok(thumb, "image/jpeg"));
    server.serve(QStringLiteral("/themes/thumbs/pier.jpg"), HttpReply::ok(thumb, "image/jpeg"));
    QJsonObject document =
        QJsonDocument::fromJson(serveCatalog({QStringLiteral("lake"), QStringLiteral("pier")})).object();
    QJsonArray list = document.value(QStringLiteral("themes")).toArray();
    QJsonObject lake = list[0].toObject();
    lake.insert(QStringLiteral("thumb"), QStringLiteral("thumbs/lake.jpg"));
    lake.insert(QStringLiteral("thumbSha256"), Themes::hex(thumb).toUpper());
    QJsonObject pier = list[1].toObject();
    pier.insert(QStringLiteral("thumb"), QStringLiteral("thumbs/pier.jpg")); // no digest
    list = {lake, pier};
    document.insert(QStringLiteral("themes"), list);
    server.serve(QStringLiteral("/themes/themes.json"), HttpReply::ok(QJsonDocument(document).toJson()));
    makeThemes();
    loadCatalog();
    ASSERT_TRUE(waitUntil([&] { return themes->changes() == 1; }));
    spinFor(100);
    EXPECT_EQ(readFile(ThemeFiles::dir() + QStringLiteral("/thumbs/lake.jpg")), thumb);
    EXPECT_FALSE(QFileInfo::exists(ThemeFiles::dir() + QStringLiteral("/thumbs/pier.jpg")));
}

TEST_F(ThemesRig, OnlyHttpsAddressesAreFetched) {
    for (const QString& base :
         {QStringLiteral("file:///etc/"), QStringLiteral("http://example.test/themes/")}) {
        SCOPED_TRACE(base.toStdString());
        serveCatalog({QStringLiteral("lake")}, base);
        makeThemes();
        loadCatalog();
        const int before = server.requestCount();
        themes->download(QStringLiteral("lake"), {});
        ASSERT_TRUE(waitUntil([&] { return themes->failed().contains(QStringLiteral("lake")); }));
        EXPECT_EQ(server.requestCount(), before);
    }
}

// What a server may do wrong with a picture; the size the catalogue states is the cap.
TEST_F(ThemesRig, APictureBeyondItsBoundsFailsItsThemeAndTheNextThemeRuns) {
    const QByteArray dawn = pictureBytes(QStringLiteral("lake"), QStringLiteral("dawn"));
    const QString dawnPath = QStringLiteral("/themes/lake/dawn.jpg");
    const struct {
        const char* name;
        HttpReply reply;
        QString why;
    } cases[] = {
        {"longer than the catalogue's size", HttpReply::streamed(qint64(1) << 30, false),
         QStringLiteral("longer than %1 bytes").arg(dawn.size())},
        {"announcing more than the catalogue's size", HttpReply::streamed(qint64(1) << 30),
         QStringLiteral("announces 1073741824 bytes")},
        {"announcing less than it sends",
         [&] {
             HttpReply r = HttpReply::streamed(qint64(1) << 30, false);
             r.announcedLength = dawn.size();
             return r;
         }(),
         QStringLiteral("HTTP 200 / checksum")},
        {"trickling in", HttpReply::trickled(dawn, 100), QStringLiteral("no whole answer within 1 s")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemLogLines log;
        serveCatalog({QStringLiteral("lake"), QStringLiteral("pier")});
        server.serve(dawnPath, c.reply);
        ThemeStoreConfig cfg = config();
        cfg.fileDeadlineMs = 1000;
        makeThemes(cfg);
        loadCatalog();
        const qint64 sentBefore = server.bodyBytesSent();
        themes->downloadAll();
        ASSERT_TRUE(waitUntil([&] { return themes->progress().isEmpty(); }, 20000));
        EXPECT_TRUE(themes->failed().contains(QStringLiteral("lake")));
        EXPECT_TRUE(themes->ready(QStringLiteral("pier"))) << "the queue moved on";
        EXPECT_FALSE(QFileInfo::exists(ThemeFiles::dir() + QStringLiteral("/.lake.part")));
        EXPECT_LT(server.bodyBytesSent() - sentBefore, qint64(16) << 20) << "the server was not read on";
        const QStringList failures = log.with(QStringLiteral("theme lake download failed"));
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.first().contains(c.why)) << failures.first().toStdString();
        QDir(ThemeFiles::dir()).removeRecursively();
    }
}

TEST_F(ThemesRig, ACatalogueOrThumbnailBeyondItsBoundsChangesNothing) {
    const QByteArray thumb = "a small picture";
    QJsonObject document = QJsonDocument::fromJson(serveCatalog({QStringLiteral("lake")})).object();
    QJsonArray list = document.value(QStringLiteral("themes")).toArray();
    QJsonObject lake = list[0].toObject();
    lake.insert(QStringLiteral("thumb"), QStringLiteral("thumbs/lake.jpg"));
    lake.insert(QStringLiteral("thumbSha256"), Themes::hex(thumb));
    document.insert(QStringLiteral("themes"), QJsonArray{lake});
    const QByteArray catalog = QJsonDocument(document).toJson();
    const QString catalogPath = QStringLiteral("/themes/themes.json");
    const QString thumbPath = QStringLiteral("/themes/thumbs/lake.jpg");
    const QString storedThumb = ThemeFiles::dir() + QStringLiteral("/thumbs/lake.jpg");

    const struct {
        const char* name;
        HttpReply reply;
    } unbound[] = {
        {"longer than it may be", HttpReply::streamed(qint64(1) << 30, false)},
        {"announcing more than it may be", HttpReply::streamed(qint64(1) << 30)},
        {"trickling in", HttpReply::trickled(thumb, 100)},
    };
    ThemeStoreConfig cfg = config();
    cfg.catalogDeadlineMs = 500;
    cfg.thumbDeadlineMs = 500;
    for (const auto& c : unbound) {
        SCOPED_TRACE(c.name);
        const qint64 sentBefore = server.bodyBytesSent();
        server.serve(catalogPath, c.reply);
        makeThemes(cfg);
        const auto before = themes->list();
        const int requests = server.requestCount();
        themes->refreshCatalog(true);
        ASSERT_TRUE(waitUntil([&] { return server.requestCount() > requests; }));
        spinFor(800);
        EXPECT_EQ(themes->list(), before) << "the catalogue";
        EXPECT_FALSE(QFileInfo::exists(ThemeFiles::dir() + QStringLiteral("/themes.json")));

        server.serve(catalogPath, HttpReply::ok(catalog));
        server.serve(thumbPath, c.reply);
        themes->refreshCatalog(true);
        ASSERT_TRUE(waitUntil([&] { return themes->list().size() == 1; }));
        spinFor(800);
        EXPECT_EQ(themes->changes(), 0) << "the thumbnail";
        EXPECT_FALSE(QFileInfo::exists(storedThumb));
        EXPECT_LT(server.bodyBytesSent() - sentBefore, qint64(32) << 20) << "the server was not read on";
        QDir(ThemeFiles::dir()).removeRecursively();
    }
    server.serve(thumbPath, HttpReply::ok(thumb, "image/jpeg"));
    makeThemes(cfg);
    loadCatalog();
    ASSERT_TRUE(waitUntil([&] { return themes->changes() == 1; }));
    EXPECT_EQ(readFile(storedThumb), thumb);
}

} // namespace
