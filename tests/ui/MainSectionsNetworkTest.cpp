// The update row and the theme tiles against a real updater and a real theme store, both talking to the
// local test server.

#include "services/UpdateFixtures.h"
#include "services/update/Updater.h"
#include "support/HttpTestServer.h"
#include "ui/MainView.h"
#include "ui/ThemesBar.h"
#include "ui/UiFixture.h"
#include "ui/UpdateBanner.h"
#include "ui/UpdateRow.h"
#include "ui/VeltaModel.h"
#include "ui/WallTile.h"
#include "ui/WallpapersSection.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/GoldButton.h"
#include "wallpaper/ResourceBundle.h"
#include "wallpaper/ThemeFiles.h"
#include "wallpaper/Themes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Fails the test, naming the button by its text, if the button is hidden or disabled; only then
// does it left-click its centre. These ASSERTs return from this helper only, so the calling test
// carries on after such a failure.
void click(QAbstractButton& b) {
    ASSERT_TRUE(b.isVisible()) << b.text().toStdString();
    ASSERT_TRUE(b.isEnabled()) << b.text().toStdString();
    QTest::mouseClick(&b, Qt::LeftButton, {}, b.rect().center());
}

// A main view whose updater or theme store is the real one; the other services are fakes.
struct LiveView {
    // Fakes for every service that build does not replace; their updater and theme store stand in
    // where a test uses the real other one.
    UiFakes f;
    std::unique_ptr<VeltaModel> m;
    std::unique_ptr<MainView> view;

    // Builds the model with the given updater and theme store in place of the fakes. The onChange
    // lambda captures this, so a LiveView must stay where it is after build. The real updater's
    // state changes reach the window only through that hook.
    void build(UpdaterService& updater, ThemeStoreService& themes) {
        m = std::make_unique<VeltaModel>(UiServices{f.settings, f.weather, f.news, updater, f.loginItem,
                                                    f.liveWallpaper, f.agent, f.support, f.saver, themes},
                                         f.finder());
        // As the shell does: the window follows the updater.
        updater.onChange = [this] { m->refresh(); };
        view = std::make_unique<MainView>(*m);
        view->resize(MainView::idealWidth, MainView::idealHeight);
        view->show();
        // Flushes posted events so show and layout events are handled before a test reads or
        // clicks a widget.
        QCoreApplication::sendPostedEvents();
    }
};

// The widget application comes first: the local server would otherwise make a lesser one.
class LiveTest : public ::testing::Test {
protected:
    // As the base constructor, this runs before any member of a derived fixture is constructed,
    // including its HttpTestServer.
    LiveTest() { useScratchProcessHome(); }
};

class UpdateRowLive : public LiveTest {
protected:
    // An app folder at version 1.2 and an empty Downloads folder, then an updater that reads its
    // feed from the local server, checks signatures with the test signer's key and cannot write
    // the app folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(
            writeAppFolder(appFolder(), QStringLiteral("1.2"), dir.filePath(QStringLiteral("started"))));
        QDir().mkpath(dir.filePath(QStringLiteral("Downloads")));
        UpdaterConfig c;
        c.feedRoot = server.root();
        c.appFolder = appFolder();
        c.executable = QStringLiteral("bin/flurrin");
        c.version = QStringLiteral("1.2");
        c.publicKey = maker.publicKey();
        c.downloadsFolder = dir.filePath(QStringLiteral("Downloads"));
        c.feedTimeoutMs = 2000;
        // A folder that may not be replaced: the update goes to the desktop's installer.
        c.writable = [](const QString&) { return false; };
        // Records each package handed to the desktop installer and reports success; the tests wait
        // on this list.
        c.openPackage = [this](const QString& package) {
            opened << package;
            return true;
        };
        c.quit = [] { ADD_FAILURE() << "the installer route never quits"; };
        c.log = [](const QString&) {};
        updater = std::make_unique<Updater>(std::move(c));
        // The theme store stays the fake one; only the update path talks to the server.
        live.build(*updater, live.f.themes);
    }

    QString appFolder() const { return dir.filePath(QStringLiteral("Apps/Flurrin")); }
    // Publishes a feed signed by the same signer, naming the given version, the package URL under
    // packagePath and the SHA-256 of the given bytes. The default 1.3 is one step above the
    // configured 1.2.
    void serveFeed(const QByteArray& package, const QString& version = QStringLiteral("1.3")) {
        server.serve(
            QStringLiteral("/update/linux.json"),
            HttpReply::ok(signedFeed(maker, {version, server.root() + packagePath, {}, sha256Hex(package)})));
    }
    UpdateRow& row() { return *live.view->findChild<UpdateRow*>(); }
    // Every state except checking and downloading counts as settled, so available, failed and
    // up-to-date all end a wait.
    bool settled() {
        const UpdaterState s = updater->state();
        return s != UpdaterState::checking && s != UpdaterState::downloading;
    }

    static inline const QString packagePath = QStringLiteral("/files/Flurrin-1.3.deb");
    HttpTestServer server;
    TestSigner maker;
    QTemporaryDir dir;
    // Declared before live, so the view and model are destroyed before the updater they refer to.
    std::unique_ptr<Updater> updater;
    LiveView live;
    QStringList opened;
};

TEST_F(UpdateRowLive, ACheckFindsTheUpdateAFailedDownloadIsRetriedAndTheInstallerGetsIt) {
    // The server fails first: the row says so and offers another check.
    server.serve(QStringLiteral("/update/linux.json"), HttpReply::withStatus(500));
    // Before any check, the row shows only the running version.
    EXPECT_EQ(row().status().text(), QStringLiteral("Version 1.2"));
    click(row().otherButton());
    EXPECT_EQ(row().status().text(), QStringLiteral("Checking for updates…"));
    // The button is disabled while the check runs, so a second click cannot start another one.
    EXPECT_FALSE(row().otherButton().isEnabled());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(row().status().text(), QStringLiteral("The update server is unavailable right now."));
    EXPECT_EQ(row().otherButton().text(), QStringLiteral("Check for updates"));

    const QByteArray package = "a verified package";
    serveFeed(package);
    // The feed now succeeds but the package fails, so the check finds 1.3 and the download is what
    // fails.
    server.serve(packagePath, HttpReply::withStatus(500));
    click(row().otherButton());
    ASSERT_TRUE(waitUntil([&] { return updater->state() == UpdaterState::available; }));
    EXPECT_EQ(row().status().text(), QStringLiteral("New version 1.3 is out"));
    EXPECT_TRUE(live.view->findChild<UpdateBanner*>()->isVisible());

    click(row().installButton());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    ASSERT_EQ(updater->state(), UpdaterState::failed);
    EXPECT_EQ(row().status().text(), QStringLiteral("Couldn't download the update. Please try again."));
    EXPECT_FALSE(live.view->findChild<UpdateBanner*>()->isVisible()) << "a failure shows only in the row";
    EXPECT_EQ(row().otherButton().text(), QStringLiteral("Try again"));

    // The package now matches the hash in the feed, so this download can be verified.
    server.serve(packagePath, HttpReply::ok(package, "application/vnd.debian.binary-package"));
    click(row().otherButton());
    // Because no folder is writable, the download goes to openPackage instead of replacing the app
    // folder. The download gets a longer wait than the other steps.
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }, 30000));
    EXPECT_TRUE(opened.front().endsWith(QStringLiteral("Flurrin-1.3.deb")));
    // The row stays in installing with its button disabled; the quit hook, which would fail the
    // test, is never called.
    EXPECT_EQ(row().status().text(), QStringLiteral("Installing update…"));
    EXPECT_FALSE(row().otherButton().isEnabled());
}

// Running 1.2, the feed names 1.1 (a replayed older feed), then the server fails: the row never offers
// to install 1.1 again; its button asks the feed once more.
TEST_F(UpdateRowLive, AnOlderVersionIsNeverOfferedEvenAfterAFailedCheck) {
    // The served version 1.1 is below the running 1.2, so the check ends as up to date rather than
    // available.
    serveFeed("an older package", QStringLiteral("1.1"));
    click(row().otherButton());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(row().status().text(), QStringLiteral("You have the latest version 1.2 ✓"));
    EXPECT_FALSE(live.view->findChild<UpdateBanner*>()->isVisible());

    server.serve(QStringLiteral("/update/linux.json"), HttpReply::withStatus(500));
    click(row().otherButton());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    ASSERT_EQ(updater->state(), UpdaterState::failed);
    // No newer version was ever found, so the failed state offers only another check.
    EXPECT_FALSE(row().installButton().isVisible());
    EXPECT_EQ(row().otherButton().text(), QStringLiteral("Check for updates"));
    // Counting requests shows that the retry asks the server exactly once and that it asks for the
    // feed, not a package.
    const int requests = server.requestCount();
    click(row().otherButton());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(server.requestCount(), requests + 1);
    EXPECT_EQ(server.requests().back().path, QStringLiteral("/update/linux.json"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(
        QDir(dir.filePath(QStringLiteral("Downloads"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// A catalogue of one theme whose pictures come one by one, the later ones a little late, so its tile
// shows the download under way.
class ThemeTilesLive : public LiveTest {
protected:
    // For each picture slot, serves 20000 repetitions of "lake-" plus the slot name. For the slot
    // "night" that is 10 bytes × 20000 = 200000 bytes at /themes/lake/night.jpg. Each slot is
    // listed in the catalogue with its path, hash and size, under a theme whose size is the sum.
    void SetUp() override {
        QJsonObject files;
        qint64 total = 0;
        int slot = 0;
        for (const QString& name : ThemeFiles::slots()) {
            const QByteArray bytes = (QStringLiteral("lake-") + name).toUtf8().repeated(20000);
            const QString path = QStringLiteral("lake/") + name + QStringLiteral(".jpg");
            HttpReply reply = HttpReply::ok(bytes, "image/jpeg");
            // Only the first slot comes at once; each later one waits 150 ms, so progress can be
            // caught between 0 and 1.
            reply.delayMs = slot++ == 0 ? 0 : 150;
            server.serve(QStringLiteral("/themes/") + path, reply);
            files.insert(name, QJsonObject{{QStringLiteral("path"), path},
                                           {QStringLiteral("sha256"), Themes::hex(bytes)},
                                           {QStringLiteral("size"), bytes.size()}});
            total += bytes.size();
        }
        const QJsonObject lake{
            {QStringLiteral("id"), QStringLiteral("lake")},
            {QStringLiteral("title"), QJsonObject{{QStringLiteral("en"), QStringLiteral("Lake")}}},
            {QStringLiteral("size"), total},
            {QStringLiteral("files"), files}};
        // The catalogue's base points back at the same server, so the file paths above resolve to
        // the routes just served.
        server.serve(QStringLiteral("/themes/themes.json"),
                     HttpReply::ok(QJsonDocument(QJsonObject{{QStringLiteral("base"),
                                                              server.root() + QStringLiteral("/themes/")},
                                                             {QStringLiteral("themes"), QJsonArray{lake}}})
                                       .toJson()));
        themes = std::make_unique<Themes>(
            bundle,
            ThemeStoreConfig{server.root() + QStringLiteral("/themes/themes.json"), true, 5000, 5000});
        // The real theme store with the fake updater.
        live.build(live.f.updater, *themes);
    }

    WallTile& lake() {
        for (WallTile* t : live.view->findChild<WallpapersSection*>()->tiles())
            if (t->themeId() == QStringLiteral("lake")) return *t;
        // Throws rather than failing, so a missing tile ends the test at once.
        throw std::runtime_error("no tile for lake");
    }

    HttpTestServer server;
    QTemporaryDir bundleDir;
    // bundleDir is declared first, so its path exists when the bundle is constructed.
    ResourceBundle bundle{bundleDir.path()};
    // Declared before live, so the view is destroyed before the theme store it shows.
    std::unique_ptr<Themes> themes;
    LiveView live;
};

TEST_F(ThemeTilesLive, ATappedTileShowsItsDownloadAndIsChosenWhenTheThemeLands) {
    // The bar asked for the catalogue when it came on screen.
    ASSERT_TRUE(waitUntil([&] { return themes->list().size() == 1; }));
    // The && keeps lake() from running, and throwing, until both tiles are there: the own picture
    // and the lake.
    ASSERT_TRUE(waitUntil([&] {
        return live.view->findChild<WallpapersSection*>()->tiles().size() == 2 && lake().isVisible();
    }));
    EXPECT_TRUE(lake().look().veiled);
    EXPECT_EQ(lake().sizeText(), QStringLiteral("1 MB"));
    EXPECT_EQ(lake().text(), QStringLiteral("Lake"));

    click(lake());
    ThemesBar& bar = *live.view->findChild<ThemesBar*>();
    EXPECT_EQ(bar.text().text(), QStringLiteral("Downloading themes: 1"));
    // The delayed later pictures keep the download partial, so the progress can be seen between
    // 0.1 and 1.
    ASSERT_TRUE(waitUntil([&] { return lake().look().progress.value_or(0) > 0.1; }));
    EXPECT_LT(*lake().look().progress, 1.0);
    EXPECT_EQ(live.m->wallpaper(), 0) << "chosen only once it has landed";

    // Code 100 is the first catalogue theme, here the lake, chosen once all its files are in.
    ASSERT_TRUE(waitUntil([&] { return live.m->wallpaper() == 100; }, 10000));
    EXPECT_TRUE(lake().look().selected);
    EXPECT_FALSE(lake().look().veiled);
    EXPECT_TRUE(QFileInfo::exists(ThemeFiles::dir() + QStringLiteral("/lake/lake-night.jpg")));
    EXPECT_FALSE(bar.text().isVisible()) << "nothing left to download, nothing to say";
}

} // namespace
