#include "services/SaverInstall.h"

#include "support/EventLoop.h"
#include "support/ScratchHome.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Seconds since 1970 of a fixed day in the past, so a copy that took the time of the copy shows.
constexpr qint64 builtAt = 1'700'000'000;

void setModified(const QString& path, qint64 seconds) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(seconds), QFileDevice::FileModificationTime));
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class SaverInstallTest : public ::testing::Test {
protected:
    SaverInstallTest() {
        ensureCoreApplication();
        config.source = home.path() + QStringLiteral("/app/share/flurrin/Flurrin.saver");
        config.dest = home.dataHome() + QStringLiteral("/Flurrin/Flurrin.saver");
        config.store = home.path() + QStringLiteral("/.xscreensaver");
        config.backup = home.dataHome() + QStringLiteral("/Velta/xscreensaver-backup");
        config.probeHost = [] { return SaverHost::running; };
    }

    // The carried screen saver: its program and one picture.
    void carry(const QByteArray& program = "#!/bin/sh\nexit 0\n") {
        ASSERT_TRUE(writeFile(SaverInstall::program(config.source), program));
        QFile::setPermissions(SaverInstall::program(config.source), QFile::ReadOwner | QFile::WriteOwner |
                                                                        QFile::ExeOwner | QFile::ReadOther |
                                                                        QFile::ExeOther);
        setModified(SaverInstall::program(config.source), builtAt);
        ASSERT_TRUE(writeFile(config.source + QStringLiteral("/resources/Wallpapers/themes.json"), "{}"));
    }

    std::optional<QString> installAndWait(SaverInstall& saver) {
        bool done = false;
        std::optional<QString> error;
        saver.install([&](std::optional<QString> e) {
            done = true;
            error = std::move(e);
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return error;
    }

    ScratchHome home;
    SaverInstallConfig config;
};

TEST_F(SaverInstallTest, InstallCopiesTheFolderKeepingTimesAndLeavesNoTemporaryFolder) {
    carry();
    SaverInstall saver(config);
    EXPECT_FALSE(saver.isInstalled());
    EXPECT_EQ(installAndWait(saver), std::nullopt);
    EXPECT_TRUE(saver.isInstalled());
    EXPECT_EQ(readFile(config.dest + QStringLiteral("/resources/Wallpapers/themes.json")), "{}");
    EXPECT_TRUE(QFileInfo(SaverInstall::program(config.dest)).isExecutable());
    EXPECT_EQ(SaverInstall::stamp(config.dest), SaverInstall::stamp(config.source));
    EXPECT_EQ(SaverInstall::stamp(config.dest), QStringLiteral("17-%1").arg(builtAt));
    EXPECT_EQ(QDir(QFileInfo(config.dest).absolutePath())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Flurrin.saver")});
}

TEST_F(SaverInstallTest, InstallReplacesAnOlderCopyWhole) {
    carry();
    ASSERT_TRUE(writeFile(config.dest + QStringLiteral("/stale.txt"), "old"));
    SaverInstall saver(config);
    EXPECT_EQ(installAndWait(saver), std::nullopt);
    EXPECT_FALSE(QFile::exists(config.dest + QStringLiteral("/stale.txt")));
    EXPECT_TRUE(QFile::exists(SaverInstall::program(config.dest)));
    EXPECT_EQ(QDir(QFileInfo(config.dest).absolutePath())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                  .size(),
              1);
}

TEST_F(SaverInstallTest, InstallWithoutACarriedScreenSaverFails) {
    SaverInstall saver(config);
    const auto error = installAndWait(saver);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(config.source));
    EXPECT_FALSE(saver.isInstalled());
}

TEST_F(SaverInstallTest, RefreshCopiesOnlyAnInstalledCopyWhoseStampDiffers) {
    carry();
    SaverInstall saver(config);
    saver.refreshIfInstalled();
    saver.waitForCopies();
    EXPECT_FALSE(saver.isInstalled()) << "a copy the user removed is not put back";

    ASSERT_EQ(installAndWait(saver), std::nullopt);
    ASSERT_TRUE(writeFile(config.dest + QStringLiteral("/marker"), "x"));
    saver.refreshIfInstalled();
    saver.waitForCopies();
    spinFor(20);
    EXPECT_TRUE(QFile::exists(config.dest + QStringLiteral("/marker")))
        << "same stamp: nothing is copied again";

    carry("#!/bin/sh\nexit 0 # new\n");
    saver.refreshIfInstalled();
    saver.waitForCopies();
    EXPECT_FALSE(QFile::exists(config.dest + QStringLiteral("/marker")));
    EXPECT_EQ(SaverInstall::stamp(config.dest), SaverInstall::stamp(config.source));
}

TEST_F(SaverInstallTest, SelectWritesTheStoreAtomicallyAfterAOneTimeBackup) {
    const QByteArray original = "timeout: 0:00:59\nmode: random\nlock: True\n";
    ASSERT_TRUE(writeFile(config.store, original));
    const ino_t before = inodeOf(config.store);
    SaverInstall saver(config);
    EXPECT_FALSE(saver.isSelected());
    EXPECT_EQ(saver.idleMinutes(), 0) << "59 s is under a minute";

    EXPECT_TRUE(saver.select()) << "select does not look at the installation";
    EXPECT_TRUE(saver.isSelected());
    EXPECT_EQ(saver.idleMinutes(), 10) << "a store without a usable idle time gets 10 minutes";
    EXPECT_NE(inodeOf(config.store), before) << "the store is replaced, never written in place";
    EXPECT_EQ(readFile(config.backup), original);
    EXPECT_TRUE(QString::fromUtf8(readFile(config.store)).contains(QStringLiteral("lock: True")));
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral(".xscreensaver*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral(".xscreensaver")});

    // Another program chosen in xscreensaver's settings, then ours again: the backup stays the first.
    ASSERT_TRUE(writeFile(config.store, "timeout: 0:10:00\nmode: one\nselected: 0\nprograms: maze -root\n"));
    EXPECT_FALSE(saver.isSelected());
    EXPECT_TRUE(saver.select());
    EXPECT_TRUE(saver.isSelected());
    EXPECT_EQ(readFile(config.backup), original);
}

TEST_F(SaverInstallTest, SelectWithoutAStoreCreatesOneAndAnEmptyBackup) {
    SaverInstall saver(config);
    EXPECT_TRUE(saver.select());
    EXPECT_TRUE(saver.isSelected());
    EXPECT_EQ(saver.idleMinutes(), 10);
    EXPECT_TRUE(QFile::exists(config.backup));
    EXPECT_EQ(readFile(config.backup), QByteArray());
}

TEST_F(SaverInstallTest, AStoreThatCannotBeReadIsNeverReplaced) {
    ASSERT_TRUE(QDir().mkpath(config.store));
    SaverInstall saver(config);
    EXPECT_FALSE(saver.select());
    EXPECT_TRUE(QFileInfo(config.store).isDir());
    EXPECT_FALSE(QFile::exists(config.backup));

    config.store.clear();
    config.backup = QStringLiteral(".flurrin-backup");
    EXPECT_FALSE(SaverInstall(config).select()) << "an empty path names no file";
    EXPECT_FALSE(QFile::exists(config.backup));
}

TEST_F(SaverInstallTest, AStoreThatIsAPipeOrADeviceIsNotWaitedOn) {
    for (const auto& make : {makePipe, makeLinkToEndlessDevice}) {
        QFile::remove(config.store);
        ASSERT_TRUE(make(config.store));
        const SaverInstall saver(config);
        bool selected = true;
        EXPECT_TRUE(endsWithoutWaitingOn(config.store, [&] { selected = saver.isSelected(); }));
        EXPECT_FALSE(selected);
        EXPECT_EQ(saver.idleMinutes(), 0);
    }
}

TEST_F(SaverInstallTest, TheStoreSwitchNamesTheFileAndKeepsTheBackupBesideIt) {
    const QString copy = home.path() + QStringLiteral("/copy of store");
    const EnvGuard store("FLURRIN_WALLPAPER_STORE", QFile::encodeName(copy));
    const SaverInstallConfig standard = SaverInstallConfig::standard();
    EXPECT_EQ(standard.store, copy);
    EXPECT_EQ(standard.backup, copy + QStringLiteral(".flurrin-backup"));
    EXPECT_EQ(standard.dest, home.dataHome() + QStringLiteral("/Flurrin/Flurrin.saver"));

    const EnvGuard unset("FLURRIN_WALLPAPER_STORE");
    EXPECT_EQ(SaverInstallConfig::standard().store, home.path() + QStringLiteral("/.xscreensaver"));
}

} // namespace
