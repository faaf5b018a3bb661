#include "foundation/Defaults.h"

#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"
#include "support/SpecialFiles.h"
#include "support/SystemLogLines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class DefaultsTest : public ::testing::Test {
protected:
    ScratchHome home;
    ManualClock clock;
    QString path = home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json");

    QJsonObject onDisk() const { return QJsonDocument::fromJson(readFile(path)).object(); }
    QStringList keptCopies() const {
        return QDir(QFileInfo(path).absolutePath())
            .entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::Files);
    }
};

TEST_F(DefaultsTest, TwoProcessesWritingDifferentKeysAtOnceLoseNone) {
    struct Case {
        const char* name;
        int keysEach;
        int trials;
    };
    const Case cases[] = {{"one key each", 1, 8}, {"a stress of 200 keys each", 200, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < c.trials; ++trial) {
            QFile::remove(path);
            const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 150);
            QProcess a, b;
            for (auto [process, prefix] : {std::pair{&a, "a"}, std::pair{&b, "b"}})
                process->start(QStringLiteral(FLURRIN_SETTINGS_WRITER),
                               {path, QString::fromLatin1(prefix), QString::number(c.keysEach), start});
            ASSERT_TRUE(a.waitForFinished(60000) && b.waitForFinished(60000));
            ASSERT_EQ(a.exitCode() + b.exitCode(), 0);
            const QJsonObject o = onDisk();
            ASSERT_EQ(o.size(), 2 * c.keysEach) << "trial " << trial;
            for (int i = 0; i < c.keysEach; ++i) {
                EXPECT_EQ(o.value(QStringLiteral("a%1").arg(i)), QJsonValue(i));
                EXPECT_EQ(o.value(QStringLiteral("b%1").arg(i)), QJsonValue(i));
            }
        }
    }
}

TEST_F(DefaultsTest, AWriteKeepsWhatAnotherProcessWroteJustBefore) {
    // The other store read the file once and then stops looking for a while.
    Defaults mine(path, 3600);
    Defaults other(path, 3600);
    mine.set(QStringLiteral("paused"), true);
    EXPECT_TRUE(other.boolValue(QStringLiteral("paused")));
    other.set(QStringLiteral("santa"), false);
    mine.set(QStringLiteral("birds"), false);
    EXPECT_EQ(onDisk(), (QJsonObject{{QStringLiteral("paused"), true},
                                     {QStringLiteral("santa"), false},
                                     {QStringLiteral("birds"), false}}));
    EXPECT_EQ(mine.storedValue(QStringLiteral("santa")), QJsonValue(false))
        << "the write brought the other process's key into view";
}

TEST_F(DefaultsTest, AnUnparsableFileIsKeptAsACopyOnceBeforeTheFirstWrite) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"truncated mid-value", R"({"paused": true, "weather": )"},
        {"a number out of range", R"({"paused": true, "amount": 1e400})"},
        {"a top-level array", "[1, 2, 3]"},
        {"garbage", "\x01\x02 not json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        ASSERT_TRUE(writeFile(path, c.bytes));
        Defaults d(path);
        EXPECT_FALSE(d.contains(QStringLiteral("paused")));
        EXPECT_EQ(readFile(path), c.bytes) << "reading leaves the file alone";
        d.set(QStringLiteral("welcomed"), true);
        d.set(QStringLiteral("bundleStamp"), 12.5);

        const QStringList copies = keptCopies();
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readFile(QFileInfo(path).absolutePath() + u'/' + copies.first()), c.bytes);
        EXPECT_EQ(onDisk(),
                  (QJsonObject{{QStringLiteral("welcomed"), true}, {QStringLiteral("bundleStamp"), 12.5}}));
    }
}

TEST_F(DefaultsTest, AnEmptyFileReadsAsEmptyAndIsNotKept) {
    ASSERT_TRUE(writeFile(path, "  \n"));
    Defaults d(path);
    d.set(QStringLiteral("paused"), true);
    EXPECT_TRUE(keptCopies().isEmpty());
    EXPECT_EQ(onDisk().value(QStringLiteral("paused")), QJsonValue(true));
}

// A file that exists but cannot be read holds the user's settings: nothing may replace it.
TEST_F(DefaultsTest, WhileTheFileCannotBeReadNothingIsWritten) {
    const QByteArray original = R"({"garland": true})";
    struct Case {
        const char* name;
        std::function<void(const QString&)> breakPath; // makes `path` unreadable
        std::function<void(const QString&)> mendPath;  // makes it readable again, with `original`
    };
    const Case cases[] = {
        {"a folder in its place", [](const QString& p) { QDir().mkpath(p); },
         [&](const QString& p) {
             QDir(p).removeRecursively();
             writeFile(p, original);
         }},
        {"permission denied",
         [&](const QString& p) {
             writeFile(p, original);
             ::chmod(QFile::encodeName(p).constData(), 0);
         },
         [](const QString& p) { ::chmod(QFile::encodeName(p).constData(), 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string_view(c.name) == "permission denied" && ::geteuid() == 0) continue; // root reads all
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        c.breakPath(path);
        Defaults d(path);
        d.set(QStringLiteral("paused"), true);
        EXPECT_TRUE(d.boolValue(QStringLiteral("paused"))) << "the value holds in this process";
        EXPECT_TRUE(d.hasPendingChanges());
        d.flush();
        EXPECT_TRUE(d.hasPendingChanges());

        c.mendPath(path);
        d.flush();
        EXPECT_FALSE(d.hasPendingChanges());
        EXPECT_EQ(onDisk(),
                  (QJsonObject{{QStringLiteral("garland"), true}, {QStringLiteral("paused"), true}}));
    }
}

TEST_F(DefaultsTest, SymbolicLinks) {
    const QByteArray native = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());

    // A loop is reported and left alone.
    ASSERT_EQ(::symlink(native.constData(), native.constData()), 0);
    {
        Defaults d(path);
        d.set(QStringLiteral("paused"), true);
        EXPECT_TRUE(d.boolValue(QStringLiteral("paused")));
        EXPECT_TRUE(d.hasPendingChanges());
        EXPECT_TRUE(QFileInfo(path).isSymLink());
    }
    QFile::remove(path);

    // A link to a real file stays a link; the file it points to changes.
    const QString real = home.path() + QStringLiteral("/dotfiles/defaults.json");
    ASSERT_TRUE(writeFile(real, R"({"garland": true})"));
    ASSERT_TRUE(QFile::link(real, path));
    Defaults d(path);
    d.set(QStringLiteral("paused"), true);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(QJsonDocument::fromJson(readFile(real)).object(),
              (QJsonObject{{QStringLiteral("garland"), true}, {QStringLiteral("paused"), true}}));
}

TEST_F(DefaultsTest, ABurstOfChangesIsWrittenOnceAfterAShortDelay) {
    ensureCoreApplication();
    Defaults d(path, 0.25, 0.05);
    for (int i = 0; i <= 100; ++i)
        d.set(QStringLiteral("amount"), i / 100.0);
    EXPECT_DOUBLE_EQ(d.doubleValue(QStringLiteral("amount")), 1.0) << "seen in this process at once";
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(waitUntil([&] { return onDisk().value(QStringLiteral("amount")) == QJsonValue(1.0); }));
    EXPECT_FALSE(d.hasPendingChanges());

    d.set(QStringLiteral("paused"), true);
    d.flush(); // as the application does on quit
    EXPECT_EQ(onDisk().value(QStringLiteral("paused")), QJsonValue(true));
}

TEST_F(DefaultsTest, ObserversHearOfChangesFromThisProcessAndFromOthers) {
    Defaults d(path);
    QStringList heard;
    const int id = d.observe([&](const QString& key) { heard << key; });
    d.set(QStringLiteral("paused"), true);
    d.set(QStringLiteral("paused"), true);
    EXPECT_EQ(heard, QStringList{QStringLiteral("paused")}) << "an unchanged value is no change";

    Defaults otherProcess(path);
    otherProcess.set(QStringLiteral("layer"), 2);
    otherProcess.remove(QStringLiteral("paused"));
    clock.advance(1);
    d.contains(QStringLiteral("layer")); // the store looks at the file again
    heard.sort();
    EXPECT_EQ(heard,
              (QStringList{QStringLiteral("layer"), QStringLiteral("paused"), QStringLiteral("paused")}));

    d.unobserve(id);
    d.set(QStringLiteral("santa"), false);
    EXPECT_EQ(heard.size(), 3);
}

// Something other than a settings file in its place is never waited on, read whole or written over.
TEST_F(DefaultsTest, OnlyARegularFileOfSettingsSizeIsRead) {
    const QByteArray native = QFile::encodeName(path);
    const struct {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"a named pipe", [&] { return makePipe(path); }},
        {"a link to an endless device", [&] { return makeLinkToEndlessDevice(path); }},
        {"a file far larger than settings",
         [&] {
             const int fd = ::open(native.constData(), O_WRONLY | O_CREAT, 0600);
             const bool made = fd >= 0 && ::ftruncate(fd, 64 * 1024 * 1024) == 0;
             ::close(fd);
             return made;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(c.make());
        struct stat before {};
        ASSERT_EQ(::lstat(native.constData(), &before), 0);

        bool pending = false;
        EXPECT_TRUE(endsWithoutWaitingOn(path, [&] {
            Defaults d(path);
            EXPECT_FALSE(d.boolValue(QStringLiteral("paused")));
            d.set(QStringLiteral("paused"), true);
            d.flush();
            pending = d.hasPendingChanges();
        })) << "the store waited";
        EXPECT_TRUE(pending) << "nothing was written";
        struct stat after {};
        ASSERT_EQ(::lstat(native.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_TRUE(keptCopies().isEmpty());
    }
}

TEST_F(DefaultsTest, AKeptCopyIsNeverReplaced) {
    // Copies of earlier troubles, named for this second and the next two.
    QStringList earlier;
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 3; ++s) {
        earlier << path + QStringLiteral(".corrupt-") +
                       now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        ASSERT_TRUE(writeFile(earlier.back(), "an earlier copy"));
    }
    QSet<QByteArray> garbage;
    for (int i = 0; i < 3; ++i) {
        garbage << "not json " + QByteArray::number(i);
        ASSERT_TRUE(writeFile(path, "not json " + QByteArray::number(i)));
        Defaults d(path);
        d.set(QStringLiteral("welcomed"), true);
        ASSERT_FALSE(d.hasPendingChanges());
    }
    for (const QString& copy : earlier)
        EXPECT_EQ(readFile(copy), "an earlier copy");
    QSet<QByteArray> kept;
    for (const QString& copy : keptCopies())
        kept << readFile(QFileInfo(path).absolutePath() + u'/' + copy);
    EXPECT_EQ(keptCopies().size(), 6);
    EXPECT_TRUE(kept.contains(garbage));
}

TEST_F(DefaultsTest, EachTroubleIsLoggedOnceWhileItLasts) {
    const SystemLogLines log;
    // A file where the settings folder should be: the file can be neither read nor locked.
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(writeFile(folder, "a file"));
    Defaults d(path);
    for (int i = 0; i < 10; ++i) {
        d.set(QStringLiteral("k%1").arg(i), i);
        d.flush();
        clock.advance(1);
        d.contains(QStringLiteral("k0")); // the store looks at the file again
    }
    const QStringList lines = log.with(QStringLiteral("settings: "));
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("cannot read")));
    EXPECT_TRUE(lines[1].contains(QLatin1String("cannot lock")));

    QFile::remove(folder);
    d.flush();
    EXPECT_FALSE(d.hasPendingChanges());
    EXPECT_EQ(onDisk().size(), 10);
    EXPECT_EQ(log.with(QStringLiteral("settings: ")).size(), 2);
}

} // namespace
