// The released program, run from the unpacked package on the test desktop: the build that carries the
// release key accepts the feed scripts/release signed and a build with another key refuses it; its
// windows carry the class the launcher names; it finds the themes installed beside it.
#include "package/PreparedRelease.h"
#include "support/EventLoop.h"
#include "support/HttpTestServer.h"
#include "support/QtPrinters.h"
#include "support/ScratchHome.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <pty.h>
#include <unistd.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// The program with its standard error on a terminal, where it mirrors the lines of its system log
// as it does when started from one.
class LoggedProgram {
public:
    // Opens a pseudo-terminal and starts `program` with the terminal's slave end as its standard
    // error. If openpty fails, the constructor records a test failure and returns with master_
    // still -1 and the process never started. The destructor then finds the process NotRunning and
    // leaves master_ unclosed.
    LoggedProgram(const QString& program, const QStringList& environment) {
        int terminal = -1;
        if (::openpty(&master_, &terminal, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        process_.setProcessEnvironment(env);
        // Standard output is thrown away, so only the standard error on the terminal is read.
        process_.setStandardOutputFile(QProcess::nullDevice());
        // This runs in the child after the fork and before the exec. dup2 puts the terminal on
        // descriptor 2, so the program finds its standard error on a terminal.
        process_.setChildProcessModifier([terminal] { ::dup2(terminal, STDERR_FILENO); });
        process_.start(program, {});
        ::close(terminal);
        // The timeout is 10 000 ms. On failure, the program's path goes into the message.
        EXPECT_TRUE(process_.waitForStarted(10000)) << program.toStdString();
    }
    ~LoggedProgram() {
        // A still-running program first gets SIGTERM and up to 10 s to exit. Only then is it
        // killed, and the last wait collects it.
        if (process_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
            if (!process_.waitForFinished(10000)) process_.kill();
            process_.waitForFinished();
        }
        // master_ is -1 only when openpty failed, and then there is no descriptor to close.
        if (master_ >= 0) ::close(master_);
    }
    // Copying is deleted because the object owns both the child process and the master descriptor,
    // and a copy would close that descriptor a second time.
    LoggedProgram(const LoggedProgram&) = delete;
    LoggedProgram& operator=(const LoggedProgram&) = delete;

    qint64 pid() const { return process_.processId(); }
    const QString& log() const { return log_; }

    // Waits until a line containing `fragment` was logged.
    bool waitForLine(const QString& fragment, int timeoutMs) {
        // On each poll, reads drain every pending byte into log_ until read returns 0 or -1 (no
        // more data on the non-blocking end). The fragment is then sought in everything logged so
        // far, so a line split across two polls is still found.
        return waitUntil(
            [&] {
                char buffer[4096];
                for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;)
                    log_ += QString::fromUtf8(buffer, n);
                return log_.contains(fragment);
            },
            timeoutMs);
    }

private:
    QProcess process_;
    int master_ = -1;
    QString log_;
};

// The WM_CLASS of every window the process `pid` shows, as "instance", "class".
QStringList windowClasses(qint64 pid) {
    // `xdotool search --pid` prints one window id per line. If no window exists yet, the output is
    // empty, the loop below is skipped and the list comes back empty.
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)});
    search.waitForFinished();
    QStringList classes;
    for (const QString& window :
         QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")});
        xprop.waitForFinished();
        // WM_CLASS(STRING) = "flurrin", "Flurrin"
        classes << QString::fromUtf8(xprop.readAllStandardOutput()).section(u'=', 1).trimmed();
    }
    return classes;
}

class ReleaseDesktopTest : public ServedReleaseTest {
protected:
    QStringList environment() const {
        // Both programs in a test get these variables. FLURRIN_MAKER_HOST points at the loopback
        // server's root, where the feed is served.
        return {QStringLiteral("FLURRIN_MAKER_HOST=") + server->root(), QStringLiteral("VELTA_NO_WINDOW=1")};
    }
    int feedRequests() const {
        // The server keeps every request for the fixture's lifetime, so this count is cumulative
        // across both runs in the first test: 1 after the first run, 2 after the second.
        return static_cast<int>(std::count_if(server->requests().begin(), server->requests().end(),
                                              [](const auto& r) { return r.path == u"/update/linux.json"; }));
    }

    // The picture test writes its settings under home.configHome() and looks for the made picture
    // under home.dataHome().
    ScratchHome home;
};

TEST_F(ReleaseDesktopTest, TheReleaseKeysBuildAcceptsTheFeedAndAnotherKeysBuildRefusesIt) {
    {
        // The braces end each LoggedProgram's lifetime, which terminates the program before the
        // feed requests are counted.
        LoggedProgram maker(release->program(), environment());
        EXPECT_TRUE(maker.waitForLine(
            QStringLiteral("Flurrin update check: newest %1, this %1").arg(release->version), 30000))
            << maker.log().toStdString();
    }
    EXPECT_EQ(feedRequests(), 1);
    {
        LoggedProgram other(release->otherKeyProgram(), environment());
        EXPECT_TRUE(
            other.waitForLine(QStringLiteral("the feed's signature is missing or not the maker's"), 30000))
            << other.log().toStdString();
        // A refused feed must never reach the line that names the newest version.
        EXPECT_FALSE(other.log().contains(QStringLiteral("newest")));
    }
    EXPECT_EQ(feedRequests(), 2);
}

TEST_F(ReleaseDesktopTest, EveryWindowCarriesTheClassTheLauncherNames) {
    const QString wmClass = desktopEntry(release->launcher()).value(QStringLiteral("StartupWMClass"));
    ASSERT_FALSE(wmClass.isEmpty());

    LoggedProgram program(release->program(), environment());
    QStringList classes;
    // This polls until the process shows at least one window, for up to 30 s. `classes` keeps the
    // first non-empty result.
    EXPECT_TRUE(waitUntil([&] { return !(classes = windowClasses(program.pid())).isEmpty(); }, 30000));
    for (const QString& c : classes)
        EXPECT_EQ(c, QStringLiteral("\"flurrin\", \"%1\"").arg(wmClass));
}

// With a built-in theme chosen, the desktop picture tick paints it from the pictures installed in
// /usr/share/flurrin.
TEST_F(ReleaseDesktopTest, ThePictureTickFindsTheInstalledThemes) {
    const QJsonArray themes =
        QJsonDocument::fromJson(
            readFile(release->usr(QStringLiteral("share/flurrin/Wallpapers/themes.json"))))
            .object()
            .value(QLatin1String("themes"))
            .toArray();
    ASSERT_FALSE(themes.isEmpty());
    const QString id = themes.first().toObject().value(QLatin1String("id")).toString();
    // The chosen theme's id goes into wallpaperFile in defaults.json, in the bundle id's folder
    // under the scratch config home.
    ASSERT_TRUE(
        writeFile(home.configHome() + QStringLiteral("/" FLURRIN_BUNDLE_ID "/defaults.json"),
                  QStringLiteral(R"({"wallpaper": 100, "wallpaperFile": "%1", "wallpaperTimes": true})")
                      .arg(id)
                      .toUtf8()));
    QProcess tick;
    // The channels are merged so that a non-zero exit reports standard error along with standard
    // output.
    tick.setProcessChannelMode(QProcess::MergedChannels);
    tick.start(release->program(), {QStringLiteral("--wallpaper-tick")});
    ASSERT_TRUE(tick.waitForFinished(60000));
    EXPECT_EQ(tick.exitCode(), 0) << tick.readAll().toStdString();
    // Success means at least one file named after the theme id, as in "<id>-*.jpg", is found among
    // the made pictures.
    EXPECT_FALSE(QDir(home.dataHome() + QStringLiteral("/Velta/Wallpapers"))
                     .entryList({id + QStringLiteral("-*.jpg")}, QDir::Files)
                     .isEmpty())
        << "the picture was made from " << id.toStdString();
}

} // namespace
