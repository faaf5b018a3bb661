// The files scripts/release made, offered over the loopback server to an updater that carries the
// release build's key and is older than the release: an installed copy fetches the package and hands
// it to the desktop; a copy installed as a folder of its own is replaced by the release's archive.
#include "package/PreparedRelease.h"
#include "services/UpdateFixtures.h"
#include "services/update/AppManifest.h"
#include "services/update/Updater.h"
#include "support/EventLoop.h"
#include "support/HttpTestServer.h"
#include "support/QtPrinters.h"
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

class ReleaseUpdateTest : public ServedReleaseTest {
protected:
    void SetUp() override {
        ServedReleaseTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(QDir().mkpath(downloads()));
    }

    QString downloads() const { return dir.filePath(QStringLiteral("Downloads")); }

    // Installs what the release's feed offers once the updater has seen it; returns when the attempt
    // has come to rest.
    void installOffer(const QString& appFolder, qint64 swapWaitsFor = 0) {
        UpdaterConfig c;
        c.feedRoot = server->root();
        c.appFolder = appFolder;
        c.executable = QStringLiteral("bin/flurrin");
        c.version = QStringLiteral("1.0");
        c.publicKey = release->makerKey;
        c.downloadsFolder = downloads();
        // The tests run as root, for whom every folder is writable: the owner's write bit decides.
        c.writable = [](const QString& path) { return QFileInfo(path).permission(QFile::WriteOwner); };
        c.swapWaitsFor = swapWaitsFor;
        c.openPackage = [this](const QString& package) {
            opened << package;
            return true;
        };
        c.quit = [this] { ++quits; };
        c.log = [this](const QString& line) { log << line; };
        updater = std::make_unique<Updater>(std::move(c));

        updater->check(true);
        ASSERT_TRUE(waitUntil([&] { return updater->state() != UpdaterState::checking; }, 30000));
        ASSERT_EQ(updater->state(), UpdaterState::available) << log.join(u'\n').toStdString();
        EXPECT_EQ(updater->newest(), release->version);
        updater->install();
        waitUntil([&] { return updater->state() == UpdaterState::failed || quits > 0 || !opened.isEmpty(); },
                  60000);
        EXPECT_NE(updater->state(), UpdaterState::failed) << log.join(u'\n').toStdString();
    }

    QTemporaryDir dir;
    std::unique_ptr<Updater> updater;
    QStringList opened;
    int quits = 0;
    QStringList log;
};

// Unpacked into /usr, the package leaves no application folder to swap.
TEST_F(ReleaseUpdateTest, AnInstalledCopyFetchesTheReleasesPackageAndHandsItOn) {
    installOffer(release->root + QStringLiteral("/usr"));
    const QString kept = downloads() + QStringLiteral("/Flurrin-%1.deb").arg(release->version);
    ASSERT_EQ(opened, QStringList{kept});
    EXPECT_EQ(server->requests().back().path, QStringLiteral("/update/Flurrin-%1.deb").arg(release->version));
    EXPECT_TRUE(readFile(kept) == readFile(release->package())) << "the package as released";
    EXPECT_EQ(quits, 0);
}

TEST_F(ReleaseUpdateTest, AFolderOfItsOwnIsReplacedByTheReleasesArchive) {
    const QString app = dir.filePath(QStringLiteral("Apps/Flurrin"));
    ASSERT_TRUE(writeAppFolder(app, QStringLiteral("1.0"), dir.filePath(QStringLiteral("started"))));
    QProcess running; // stands in for this process, which the swap script waits for
    running.start(QStringLiteral("sleep"), {QStringLiteral("1")});
    ASSERT_TRUE(running.waitForStarted());
    // The new version, started with --updated once it is in place, finds no display and ends at once
    // instead of opening on the test desktop.
    const EnvGuard noDisplay("DISPLAY");
    const EnvGuard noPlatform("QT_QPA_PLATFORM");

    installOffer(app, running.processId());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto manifest = AppManifest::read(app);
            return manifest && manifest->version == release->version;
        },
        20000))
        << "the folder was swapped for the release's";
    EXPECT_EQ(AppManifest::read(app)->identifier, QStringLiteral(FLURRIN_BUNDLE_ID));
    QProcess program;
    program.start(app + QStringLiteral("/bin/flurrin"), {QStringLiteral("--version")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.readAllStandardOutput(), QStringLiteral("Flurrin %1\n").arg(release->version).toUtf8());
    EXPECT_TRUE(QFileInfo(app + QStringLiteral("/share/flurrin/Wallpapers/themes.json")).isFile());
}

} // namespace
