#include "services/update/Updater.h"

#include "foundation/Lang.h"
#include "services/UpdateFixtures.h"
#include "support/EventLoop.h"
#include "support/HttpTestServer.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace flurrin;
using namespace flurrin::test;

namespace {

const QString feedPath = QStringLiteral("/update/linux.json");
const QString archivePath = QStringLiteral("/files/Flurrin-1.3.tar.gz");
const QString packagePath = QStringLiteral("/files/Flurrin-1.3.deb");

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(writeAppFolder(appFolder(), QStringLiteral("1.2"), marker()));
        QDir().mkpath(downloads());
        QProcess done;
        done.start(QStringLiteral("true"), {});
        ASSERT_TRUE(done.waitForStarted());
        endedProcess = done.processId();
        ASSERT_TRUE(done.waitForFinished());
    }
    void TearDown() override {
        // A read-only test folder must be writable again to be removed.
        QFile::setPermissions(appFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString appFolder() const { return dir.filePath(QStringLiteral("Apps/Flurrin")); }
    QString downloads() const { return dir.filePath(QStringLiteral("Downloads")); }
    QString marker() const { return dir.filePath(QStringLiteral("started")); }
    QString url(const QString& path) const { return server.root() + path; }

    UpdaterConfig config() {
        UpdaterConfig c;
        c.feedRoot = server.root();
        c.appFolder = appFolder();
        c.executable = QStringLiteral("bin/flurrin");
        c.version = QStringLiteral("1.2");
        c.publicKey = maker.publicKey();
        c.downloadsFolder = downloads();
        c.feedTimeoutMs = 1000;
        c.feedDeadlineMs = 1500;
        // The tests run as root, for whom every folder is writable: the owner's write bit decides.
        c.writable = [](const QString& path) { return QFileInfo(path).permission(QFile::WriteOwner); };
        // The swap script waits for a process that has already ended, never for the test's own.
        c.swapWaitsFor = endedProcess;
        c.openPackage = [this](const QString& package) {
            opened << package;
            return true;
        };
        c.quit = [this] { ++quits; };
        c.log = [this](const QString& line) { log << line; };
        return c;
    }
    Updater& make(UpdaterConfig c) {
        updater = std::make_unique<Updater>(std::move(c));
        updater->onChange = [this] {
            states.push_back(updater->state());
            progress.push_back(updater->progress());
        };
        return *updater;
    }
    Updater& make() { return make(config()); }

    void serveFeed(const QString& version, const QByteArray& archive = {}, const QByteArray& package = {}) {
        const QString sha = archive.isEmpty() ? QString() : sha256Hex(archive);
        const QString packageSha = package.isEmpty() ? QString() : sha256Hex(package);
        server.serve(feedPath,
                     HttpReply::ok(signedFeed(maker, {version, url(archivePath), sha, packageSha})));
    }
    QByteArray archiveOf(const QString& version,
                         const QString& identifier = QStringLiteral(FLURRIN_BUNDLE_ID)) {
        return tarGz(appFolderEntries(version, marker(), identifier));
    }
    // Serves an update to 1.3 with its archive and package and checks until it is offered.
    void offerUpdate(const QByteArray& archive, const QByteArray& package = "package bytes") {
        serveFeed(QStringLiteral("1.3"), archive, package);
        server.serve(archivePath, HttpReply::ok(archive, "application/gzip"));
        server.serve(packagePath, HttpReply::ok(package, "application/vnd.debian.binary-package"));
        checkNow(true);
        ASSERT_EQ(updater->state(), UpdaterState::available);
        states.clear();
        progress.clear();
    }
    // Unpacking runs on a worker thread; a loaded machine with sanitizers can take seconds.
    static constexpr int settleMs = 30000;
    void checkNow(bool manual) {
        updater->check(manual);
        EXPECT_TRUE(waitUntil([&] { return updater->state() != UpdaterState::checking; }, settleMs));
    }
    // Installs and waits until the attempt has come to rest.
    void installNow() {
        updater->install();
        waitUntil(
            [&] {
                const UpdaterState s = updater->state();
                return s == UpdaterState::failed ||
                       (s == UpdaterState::installing && (quits > 0 || !opened.empty()));
            },
            settleMs);
    }
    bool logged(const QString& fragment) const {
        return std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.contains(fragment); });
    }
    // Entries beside the application folder, other than itself.
    QStringList besideApp() const {
        QStringList names = QDir(dir.filePath(QStringLiteral("Apps")))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(QStringLiteral("Flurrin"));
        return names;
    }
    QString runningVersion() const {
        return QString::fromUtf8(readFile(appFolder() + QStringLiteral("/app.json")));
    }

    HttpTestServer server;
    TestSigner maker;
    QTemporaryDir dir;
    std::unique_ptr<Updater> updater;
    std::vector<UpdaterState> states;
    std::vector<double> progress;
    QStringList log;
    QStringList opened;
    int quits = 0;
    qint64 endedProcess = 0;
};

TEST_F(UpdaterTest, AsksTheFeedAsThisVersion) {
    make();
    serveFeed(QStringLiteral("1.3"));
    checkNow(false);
    ASSERT_EQ(server.requestCount(), 1);
    const HttpRequest& request = server.requests().front();
    EXPECT_EQ(request.path, feedPath);
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("v")), QStringLiteral("1.2"));
    EXPECT_EQ(request.header("User-Agent"), "Flurrin/1.2 (Linux)");
    EXPECT_EQ(updater->newest(), QStringLiteral("1.3"));
    EXPECT_TRUE(logged(QStringLiteral("Flurrin update check: newest 1.3, this 1.2")));
    EXPECT_EQ(states, (std::vector{UpdaterState::checking, UpdaterState::available}));
}

TEST_F(UpdaterTest, OffersOnlyANewerVersion) {
    const struct {
        const char* running;
        const char* offered;
        UpdaterState expected;
    } cases[] = {
        {"1.9", "1.10", UpdaterState::available},
        {"1.2", "1.2.0", UpdaterState::upToDate},
        {"1.2", "1.2", UpdaterState::upToDate},
        {"1.3", "1.2", UpdaterState::upToDate},
    };
    for (const auto& c : cases) {
        UpdaterConfig cfg = config();
        cfg.version = QString::fromLatin1(c.running);
        make(std::move(cfg));
        serveFeed(QString::fromLatin1(c.offered));
        checkNow(false);
        EXPECT_EQ(updater->state(), c.expected) << c.running << " offered " << c.offered;
        EXPECT_EQ(updater->newest(), QString::fromLatin1(c.offered));
    }
}

TEST_F(UpdaterTest, FailedChecksShowOnlyWhenTheUserAsked) {
    TestSigner stranger;
    HttpTestServer closed;
    closed.close();
    const struct {
        const char* name;
        HttpReply reply;
        bool serverDown;
        QString key;
    } cases[] = {
        {"404", HttpReply::withStatus(404), false, Updater::serverKey},
        {"500", HttpReply::withStatus(500, "{}"), false, Updater::serverKey},
        {"not JSON", HttpReply::ok("<html>"), false, Updater::serverKey},
        {"not signed by the maker",
         HttpReply::ok(signedFeed(stranger, {QStringLiteral("1.3"), url(archivePath), {}, {}})), false,
         Updater::serverKey},
        {"no server", {}, true, Updater::noInternetKey},
        {"no answer in time",
         [] {
             HttpReply r;
             r.delivery = HttpReply::Delivery::silent;
             return r;
         }(),
         false, Updater::noInternetKey},
        {"longer than a feed can be", HttpReply::streamed(qint64(1) << 30, false), false, Updater::serverKey},
        {"announced longer than a feed can be", HttpReply::streamed(qint64(1) << 30), false,
         Updater::serverKey},
        {"a feed trickling in",
         HttpReply::trickled(signedFeed(maker, {QStringLiteral("1.3"), url(archivePath), {}, {}}), 100),
         false, Updater::serverKey},
    };
    for (const auto& c : cases) {
        for (const bool manual : {true, false}) {
            UpdaterConfig cfg = config();
            if (c.serverDown) cfg.feedRoot = closed.root();
            make(std::move(cfg));
            server.serve(feedPath, c.reply);
            log.clear();
            checkNow(manual);
            EXPECT_EQ(updater->state(), manual ? UpdaterState::failed : UpdaterState::idle) << c.name;
            EXPECT_EQ(updater->error(), c.key) << c.name << (manual ? " manual" : " background");
            EXPECT_TRUE(logged(QStringLiteral("Flurrin update check: no answer (HTTP"))) << c.name;
            EXPECT_TRUE(updater->newest().isEmpty()) << c.name;
        }
    }
    EXPECT_LT(server.bodyBytesSent(), 4 * (qint64(16) << 20)) << "long answers were not read on";
}

TEST_F(UpdaterTest, AnOlderSignedFeedIsNeverInstalled) {
    UpdaterConfig cfg = config();
    cfg.version = QStringLiteral("1.3");
    make(std::move(cfg));
    serveFeed(QStringLiteral("1.1"), archiveOf(QStringLiteral("1.1")), "package bytes");
    checkNow(false);
    ASSERT_EQ(updater->state(), UpdaterState::upToDate);
    server.serve(feedPath, HttpReply::withStatus(500));
    checkNow(true);
    ASSERT_EQ(updater->state(), UpdaterState::failed);

    // "Try again" asks the feed once more instead of installing what it said before.
    const int requests = server.requestCount();
    updater->install();
    EXPECT_EQ(updater->state(), UpdaterState::checking);
    ASSERT_TRUE(waitUntil([&] { return updater->state() == UpdaterState::failed; }));
    ASSERT_EQ(server.requestCount(), requests + 1);
    EXPECT_EQ(server.requests().back().path, feedPath);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(downloads()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(UpdaterTest, ABuildWithoutTheMakersKeyTakesNoUpdatesAndSaysSo) {
    UpdaterConfig cfg = config();
    cfg.publicKey.clear();
    cfg.firstCheckMs = 0;
    make(std::move(cfg));
    serveFeed(QStringLiteral("1.3"));
    EXPECT_FALSE(updater->takesUpdates());
    updater->start();
    updater->checkIfStale();
    spinFor(100);
    EXPECT_TRUE(states.empty()) << "background checks neither ask nor show anything";

    updater->check(true);
    EXPECT_EQ(updater->state(), UpdaterState::failed);
    EXPECT_EQ(updater->error(), Updater::noUpdatesKey);
    EXPECT_NE(translate(Updater::noUpdatesKey, Lang::en), Updater::noUpdatesKey) << "a row of the tables";
    updater->install(); // "Try again" says the same
    EXPECT_EQ(updater->error(), Updater::noUpdatesKey);
    EXPECT_EQ(server.requestCount(), 0);

    make();
    EXPECT_TRUE(updater->takesUpdates());
}

TEST_F(UpdaterTest, AFailedCheckKeepsTheLastOffer) {
    make();
    serveFeed(QStringLiteral("1.3"));
    checkNow(true);
    server.serve(feedPath, HttpReply::withStatus(500));
    checkNow(true);
    EXPECT_EQ(updater->state(), UpdaterState::failed);
    EXPECT_EQ(updater->newest(), QStringLiteral("1.3"));
    checkNow(true); // the error is cleared by the next check and set again by its answer
    EXPECT_EQ(updater->error(), Updater::serverKey);
}

TEST_F(UpdaterTest, ChecksWhenStaleFrom600Seconds) {
    ManualClock clock;
    make();
    serveFeed(QStringLiteral("1.2"));
    checkNow(false);
    clock.advance(599);
    updater->checkIfStale();
    spinFor(50);
    EXPECT_EQ(server.requestCount(), 1);
    clock.advance(1);
    updater->checkIfStale();
    EXPECT_EQ(updater->state(), UpdaterState::checking);
    EXPECT_TRUE(waitUntil([&] { return updater->state() == UpdaterState::upToDate; }));
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(UpdaterTest, StaleChecksAndTicksLeaveAnOfferAlone) {
    ManualClock clock;
    UpdaterConfig cfg = config();
    cfg.firstCheckMs = 0;
    cfg.periodMs = 30;
    make(std::move(cfg));
    serveFeed(QStringLiteral("1.3"));
    updater->start();
    EXPECT_TRUE(waitUntil([&] { return updater->state() == UpdaterState::available; }));
    clock.advance(3600);
    updater->checkIfStale();
    spinFor(200); // several periodic ticks
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(updater->state(), UpdaterState::available);
}

TEST_F(UpdaterTest, InstallsInPlaceAndRestarts) {
    // Stands in for this process, which the swap script waits for; it ends when the test says, so a
    // slow machine cannot end it before the swap is checked.
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    UpdaterConfig cfg = config();
    cfg.swapWaitsFor = running.processId();
    make(std::move(cfg));
    offerUpdate(archiveOf(QStringLiteral("1.3")));

    installNow();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(updater->state(), UpdaterState::installing);
    EXPECT_EQ(states.front(), UpdaterState::downloading);
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_TRUE(logged(QStringLiteral("Flurrin update 1.3: installing and restarting")));
    spinFor(500); // the script polls every 0.2 s
    EXPECT_TRUE(runningVersion().contains(QStringLiteral("1.2"))) << "swapped before the process ended";

    running.terminate();
    EXPECT_TRUE(running.waitForFinished(5000));
    EXPECT_TRUE(waitUntil([&] { return readFile(marker()).endsWith('\n'); }, 10000));
    EXPECT_EQ(readFile(marker()), "1.3 --updated\n");
    EXPECT_TRUE(runningVersion().contains(QStringLiteral("1.3")));
    EXPECT_TRUE(waitUntil([&] { return besideApp().isEmpty(); })) << besideApp().join(u' ').toStdString();
}

TEST_F(UpdaterTest, RefusedArchivesLeaveTheApplicationAlone) {
    const QByteArray good = archiveOf(QStringLiteral("1.3"));
    const struct {
        const char* name;
        QByteArray served;   // what the archive address serves
        QByteArray signedAs; // what the feed's digest was made from; empty = no digest
        QString key;
        QString detail;
    } cases[] = {
        {"digest differs", good, "other bytes", Updater::downloadKey, QStringLiteral("checksum mismatch")},
        {"no digest", good, {}, Updater::downloadKey, QStringLiteral("checksum mismatch")},
        {"same version", archiveOf(QStringLiteral("1.2")), archiveOf(QStringLiteral("1.2")),
         Updater::installKey, QStringLiteral("the archive has no newer Flurrin")},
        {"another application", archiveOf(QStringLiteral("1.3"), QStringLiteral("org.example.other")),
         archiveOf(QStringLiteral("1.3"), QStringLiteral("org.example.other")), Updater::installKey,
         QStringLiteral("the archive has no newer Flurrin")},
        {"escaping entry", tarGz({{"Flurrin/../../evil", TarEntry::Kind::file, "x", 0644, {}}}),
         tarGz({{"Flurrin/../../evil", TarEntry::Kind::file, "x", 0644, {}}}), Updater::installKey,
         QStringLiteral("unpacking failed")},
    };
    for (const auto& c : cases) {
        make();
        server.serve(feedPath, HttpReply::ok(signedFeed(
                                   maker, {QStringLiteral("1.3"),
                                           url(archivePath),
                                           c.signedAs.isEmpty() ? QString() : sha256Hex(c.signedAs),
                                           {}})));
        server.serve(archivePath, HttpReply::ok(c.served, "application/gzip"));
        checkNow(true);
        log.clear();
        installNow();
        EXPECT_EQ(updater->state(), UpdaterState::failed) << c.name;
        EXPECT_EQ(updater->error(), c.key) << c.name;
        EXPECT_TRUE(logged(QStringLiteral("Flurrin update: ") + c.detail))
            << c.name << ": " << log.join(u'|').toStdString();
        EXPECT_EQ(quits, 0) << c.name;
        EXPECT_TRUE(besideApp().isEmpty()) << c.name << ": " << besideApp().join(u' ').toStdString();
        EXPECT_TRUE(runningVersion().contains(QStringLiteral("1.2"))) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil"))));
}

TEST_F(UpdaterTest, AWorkFolderThatCannotBeMadeAbortsBeforeAnyDownload) {
    // A parent folder so deep that the application's files still have names, but the work
    // folder's longer name exceeds what the system takes.
    constexpr qsizetype deep = 4070; // names of 4096 bytes and more are refused
    QString parent = dir.path();
    while (parent.size() < deep)
        parent += u'/' + QString(std::clamp<qsizetype>(deep - parent.size() - 1, 1, 200), u'd');
    ASSERT_TRUE(writeAppFolder(parent + QStringLiteral("/Flurrin"), QStringLiteral("1.2"), marker()));
    UpdaterConfig cfg = config();
    cfg.appFolder = parent + QStringLiteral("/Flurrin");
    make(std::move(cfg));
    offerUpdate(archiveOf(QStringLiteral("1.3")));
    ASSERT_TRUE(updater->canSwapInPlace());
    const int requests = server.requestCount();
    installNow();
    EXPECT_EQ(updater->state(), UpdaterState::failed);
    EXPECT_EQ(updater->error(), Updater::installKey);
    EXPECT_TRUE(logged(QStringLiteral("Flurrin update: no work folder"))) << log.join(u'|').toStdString();
    spinFor(50);
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(UpdaterTest, DownloadFailuresCanBeRetried) {
    const QByteArray archive = archiveOf(QStringLiteral("1.3"));
    UpdaterConfig cfg = config();
    cfg.largestDownload = archive.size();
    cfg.downloadDeadlineMs = 1000;
    make(std::move(cfg));
    offerUpdate(archive);
    const struct {
        const char* name;
        HttpReply reply;
        QString detail;
    } cases[] = {
        {"not found", HttpReply::withStatus(404, "gone"), QStringLiteral("HTTP 404")},
        {"announced beyond the cap", HttpReply::streamed(qint64(1) << 30),
         QStringLiteral("the answer announces 1073741824 bytes, more than %1").arg(archive.size())},
        {"longer than the cap", HttpReply::streamed(qint64(1) << 30, false),
         QStringLiteral("the answer is longer than %1 bytes").arg(archive.size())},
        {"trickling in", HttpReply::trickled(archive, 100), QStringLiteral("no whole answer within 1 s")},
        {"cut off",
         [&] {
             HttpReply r = HttpReply::ok(QByteArray(60, 'x'));
             r.delivery = HttpReply::Delivery::truncated;
             return r;
         }(),
         QString()},
    };
    for (const auto& c : cases) {
        server.serve(archivePath, c.reply);
        log.clear();
        installNow(); // from `failed` as well as from `available`
        EXPECT_EQ(updater->state(), UpdaterState::failed) << c.name;
        EXPECT_EQ(updater->error(), Updater::downloadKey) << c.name;
        EXPECT_TRUE(logged(QStringLiteral("Flurrin update: ") + c.detail))
            << c.name << ": " << log.join(u'|').toStdString();
        EXPECT_TRUE(besideApp().isEmpty()) << c.name;
    }
    EXPECT_LT(server.bodyBytesSent(), 2 * (qint64(16) << 20)) << "long downloads were not read on";

    server.serve(archivePath, HttpReply::ok(archive, "application/gzip"));
    installNow();
    EXPECT_EQ(quits, 1) << "the next attempt runs: " << log.join(u'|').toStdString();
}

TEST_F(UpdaterTest, CallsDuringADownloadDoNothing) {
    make();
    const QByteArray archive = archiveOf(QStringLiteral("1.3"));
    offerUpdate(archive);
    HttpReply slow = HttpReply::ok(archive);
    slow.delayMs = 300;
    server.serve(archivePath, slow);
    server.serve(feedPath, HttpReply::withStatus(500));
    const int requests = server.requestCount() + 1;
    updater->install();
    ASSERT_EQ(updater->state(), UpdaterState::downloading);
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == requests; }));
    updater->check(true);
    updater->install();
    updater->checkIfStale();
    EXPECT_EQ(updater->state(), UpdaterState::downloading);
    EXPECT_TRUE(updater->error().isEmpty());
    spinFor(50);
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(UpdaterTest, ProgressMovesOnlyWithAKnownLength) {
    make();
    const QByteArray archive = archiveOf(QStringLiteral("1.3"));
    offerUpdate(archive);
    HttpReply unsized = HttpReply::ok(archive);
    unsized.delivery = HttpReply::Delivery::unsized;
    server.serve(archivePath, unsized);
    installNow();
    EXPECT_EQ(quits, 1) << log.join(u'|').toStdString(); // the whole archive arrived and was used
    for (const double p : progress)
        EXPECT_EQ(p, 0.0);
    // The swap runs at once, as the process it waits for has ended.
    EXPECT_TRUE(waitUntil([&] { return readFile(marker()) == "1.3 --updated\n"; }));
}

TEST_F(UpdaterTest, ProgressIsReportedInWholePercentSteps) {
    const struct {
        double reported;
        qint64 written;
        qint64 total;
        std::optional<double> expected;
    } cases[] = {
        {0, 4, 1000, std::nullopt}, {0, 9, 1000, std::nullopt}, {0, 13, 1000, 0.013},
        {0.5, 1000, 1000, 1.0},     {0.995, 1000, 1000, 1.0},   {0, 500, 0, std::nullopt},
        {0, 500, -1, std::nullopt}, {0.2, 2000, 1000, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Updater::progressStep(c.reported, c.written, c.total), c.expected)
            << c.reported << " " << c.written << "/" << c.total;
}

TEST_F(UpdaterTest, AReadOnlyApplicationFolderTakesThePackageRoute) {
    make();
    const QByteArray package = "the signed package";
    offerUpdate(archiveOf(QStringLiteral("1.3")), package);
    ASSERT_TRUE(QFile::setPermissions(appFolder(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(updater->canSwapInPlace());

    installNow();
    EXPECT_EQ(updater->state(), UpdaterState::installing);
    EXPECT_EQ(server.requests().back().path, packagePath);
    const QString kept = downloads() + QStringLiteral("/Flurrin-1.3.deb");
    EXPECT_EQ(opened, QStringList{kept});
    EXPECT_EQ(readFile(kept), package);
    EXPECT_TRUE(logged(QStringLiteral("cannot be replaced by the app")));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(runningVersion().contains(QStringLiteral("1.2")));
    EXPECT_TRUE(besideApp().isEmpty());
}

TEST_F(UpdaterTest, TheOfferComesBackAfterTheInstallerHadItsTime) {
    UpdaterConfig cfg = config();
    cfg.installerPatienceMs = 100;
    cfg.appFolder = dir.filePath(QStringLiteral("no application here"));
    make(std::move(cfg));
    offerUpdate(archiveOf(QStringLiteral("1.3")));
    installNow();
    ASSERT_EQ(updater->state(), UpdaterState::installing);
    EXPECT_TRUE(waitUntil([&] { return updater->state() == UpdaterState::available; }));
}

TEST_F(UpdaterTest, APackageThatIsNotTheSignedOneIsNeverKept) {
    UpdaterConfig cfg = config();
    cfg.appFolder = dir.filePath(QStringLiteral("no application here"));
    make(std::move(cfg));
    offerUpdate(archiveOf(QStringLiteral("1.3")), "the signed package");
    server.serve(packagePath, HttpReply::ok("something else"));
    installNow();
    EXPECT_EQ(updater->state(), UpdaterState::failed);
    EXPECT_EQ(updater->error(), Updater::installKey);
    EXPECT_TRUE(logged(QStringLiteral("Flurrin update: the .deb is not signed by us")));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(downloads()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(UpdaterTest, InstallWithoutAnOfferAsksTheFeed) {
    make();
    server.serve(feedPath, HttpReply::withStatus(500));
    updater->install(); // idle: nothing
    EXPECT_EQ(server.requestCount(), 0);
    checkNow(true);
    ASSERT_EQ(updater->state(), UpdaterState::failed);
    serveFeed(QStringLiteral("1.3"));
    updater->install();
    EXPECT_EQ(updater->state(), UpdaterState::checking);
    EXPECT_TRUE(waitUntil([&] { return updater->state() == UpdaterState::available; }));
}

} // namespace
