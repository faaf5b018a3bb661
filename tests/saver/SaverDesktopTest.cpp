#include "SaverFixture.h"
#include "saver/Trace.h"
#include "services/SaverInstall.h"
#include "support/EventLoop.h"
#include "support/RootPixel.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

const QString saverProgram = QStringLiteral(FLURRIN_SAVER_BUNDLE "/bin/flurrin-saver");
// The probe theme's pictures, whatever the time of day.
const QColor probe(40, 150, 60);

// Processes running the program at `path`.
std::vector<qint64> processesOf(const QString& path) {
    const QString program = QFileInfo(path).canonicalFilePath();
    std::vector<qint64> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry)) == program)
            pids.push_back(pid);
    }
    return pids;
}

// Shared-memory segments a process made.
int segmentsOf(qint64 pid) {
    int count = 0;
    const QList<QByteArray> lines = readFile(QStringLiteral("/proc/sysvipc/shm")).split('\n');
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields[4].toLongLong() == pid) ++count;
    }
    return count;
}

// Shares of an image's pixels: near `colour`, near white.
struct Look {
    double like = 0;
    double white = 0;
    double black = 0;
};
Look lookOf(const QImage& image, const QColor& colour) {
    Look look;
    const double n = static_cast<double>(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (looksLike(c, colour)) look.like += 1 / n;
            if (std::min({c.red(), c.green(), c.blue()}) >= 225) look.white += 1 / n;
            if (std::max({c.red(), c.green(), c.blue()}) <= 4) look.black += 1 / n;
        }
    return look;
}

// Pixels that differ between two pictures of the screen: what moved.
int changed(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
}

bool fileHolds(const QString& path, const QByteArray& text) {
    return readFile(path).contains(text);
}

// The saver drawing into a window of the test, with a store theme of one colour.
class SaverInWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureWidgetApplication(); }

    void SetUp() override {
        bundle.storeCatalog(catalogOf({QStringLiteral("probe")}));
        paint(probe);
        window.setSurfaceType(QSurface::RasterSurface);
        window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        window.setGeometry(place);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    }

    void start(const QStringList& environment = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FLURRIN_SAVER_AGE"), QStringLiteral("240"));
        for (const QString& entry : environment)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        saver.setProcessEnvironment(env);
        saver.start(saverProgram, {QStringLiteral("--window-id"), QString::number(window.winId())});
        ASSERT_TRUE(saver.waitForStarted());
    }

    // The probe theme's pictures, all of one colour.
    void paint(const QColor& colour) {
        for (const QString& slot : allSlots)
            SaverBundle::picture(bundle.storedPicture(QStringLiteral("probe"), slot), colour);
    }

    // Waits until the screen shows the probe picture under the snow.
    bool drawn(const QColor& colour = probe) {
        return waitUntil([&] { return lookOf(rootImage(place), colour).like > 0.5; }, 30000);
    }

    SaverBundle bundle;
    const QRect place{200, 150, 800, 500};
    QWindow window;
    QProcess saver;
};

TEST_F(SaverInWindow, ShowsThePictureWithSnowAndADrift) {
    // Through memory shared with the X server, and without it, each with pictures of its own colour.
    const struct {
        QStringList environment;
        QColor colour;
    } ways[] = {{{}, probe}, {{QStringLiteral("QT_XCB_NO_MITSHM=1")}, QColor(170, 90, 30)}};
    for (const auto& way : ways) {
        const std::string what = way.environment.join(u' ').toStdString();
        paint(way.colour);
        start(way.environment);
        ASSERT_TRUE(drawn(way.colour)) << what << saver.readAllStandardError().toStdString();
        spinFor(500);
        const QImage first = rootImage(place);
        spinFor(300);
        const QImage later = rootImage(place);
        if (way.environment.isEmpty()) first.save(QStringLiteral(FLURRIN_TEST_OUTPUT "/saver-in-window.png"));
        const Look look = lookOf(first, way.colour);
        EXPECT_GT(look.white, 0.02) << what << ": flakes and the drift";
        EXPECT_LT(look.white, 0.3) << what;
        EXPECT_GT(changed(first, later), 200) << what << ": the snow falls";
        // The bottom rows are the drift, grown whole at a start age of 240 s.
        EXPECT_GT(lookOf(first.copy(0, 495, 800, 5), way.colour).white, 0.999) << what;
        saver.terminate();
        EXPECT_TRUE(saver.waitForFinished(10000));
    }
}

TEST_F(SaverInWindow, EndsPromptlyOnSigtermAndSigintLeavingNoSharedMemory) {
    // Each run with pictures of its own colour, so the second is not taken for the first.
    const struct {
        int signal;
        QColor colour;
    } ways[] = {{SIGTERM, probe}, {SIGINT, QColor(170, 90, 30)}};
    for (const auto& [signal, colour] : ways) {
        paint(colour);
        start();
        ASSERT_TRUE(drawn(colour)) << strsignal(signal);
        const qint64 pid = saver.processId();
        EXPECT_EQ(segmentsOf(pid), 1) << "the shared picture";
        ::kill(static_cast<pid_t>(pid), signal);
        ASSERT_TRUE(saver.waitForFinished(5000)) << strsignal(signal);
        EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit) << strsignal(signal);
        EXPECT_EQ(saver.exitCode(), 0) << saver.readAllStandardError().toStdString();
        EXPECT_EQ(segmentsOf(pid), 0) << strsignal(signal);
    }
}

TEST_F(SaverInWindow, EndsWhenItsWindowIsDestroyed) {
    start();
    ASSERT_TRUE(drawn());
    window.destroy();
    ASSERT_TRUE(waitUntil([&] { return saver.state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(saver.exitCode(), 0) << saver.readAllStandardError().toStdString();
}

TEST_F(SaverInWindow, TracesTheFirstTwoHundredFortyStamps) {
    start({QStringLiteral("FLURRIN_SAVER_TRACE=1")});
    ASSERT_TRUE(drawn());
    ASSERT_TRUE(waitUntil([&] { return fileHolds(Trace::path(), "frame #300"); }, 30000));
    saver.terminate();
    ASSERT_TRUE(saver.waitForFinished(5000));
    const QList<QByteArray> lines = saver.readAllStandardOutput().trimmed().split('\n');
    EXPECT_EQ(lines.size(), 240);
    EXPECT_TRUE(lines.front().startsWith("stamp 1: step ")) << lines.front().constData();
    EXPECT_TRUE(lines.back().startsWith("stamp 240: ")) << lines.back().constData();
}

// What a user sees: the application's installer puts the saver in place and selects it, and
// xscreensaver runs it. xscreensaver runs no display program for root, so a root test runs it as
// "nobody".
TEST(SaverUnderXScreenSaver, RunsTheSaverTheApplicationInstalledAndSelected) {
    ensureWidgetApplication();
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("xscreensaver"));
    const QString command = QStandardPaths::findExecutable(QStringLiteral("xscreensaver-command"));
    ASSERT_FALSE(daemon.isEmpty() || command.isEmpty()) << "scripts/deps installs xscreensaver";
    const ScratchHome home;
    SaverInstallConfig config;
    config.source = QStringLiteral(FLURRIN_SAVER_BUNDLE);
    config.dest = home.dataHome() + QStringLiteral("/Flurrin/Flurrin.saver");
    config.store = home.path() + QStringLiteral("/.xscreensaver");
    config.backup = home.dataHome() + QStringLiteral("/Velta/xscreensaver-backup");
    config.probeHost = [] { return SaverHost::running; };
    SaverInstall installer(config);
    std::optional<std::optional<QString>> copied;
    installer.install([&](std::optional<QString> error) { copied = error; });
    ASSERT_TRUE(waitUntil([&] { return copied.has_value(); }, 30000));
    ASSERT_EQ(*copied, std::nullopt);
    ASSERT_TRUE(installer.select());
    ASSERT_TRUE(installer.isSelected());

    QStringList asUser;
    if (::getuid() == 0) {
        QProcess::execute(QStringLiteral("chown"),
                          {QStringLiteral("-R"), QStringLiteral("65534:65534"), home.path()});
        QFile::setPermissions(home.path(),
                              QFile::permissions(home.path()) | QFile::ExeOther | QFile::ExeGroup);
        asUser = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                  QStringLiteral("--clear-groups")};
    }
    const auto run = [&](const QString& program, const QStringList& arguments) {
        QProcess* p = new QProcess;
        p->setWorkingDirectory(home.path());
        // xscreensaver hands its environment to the saver: a grown drift, and Santa at once.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FLURRIN_SAVER_AGE"), QStringLiteral("240"));
        env.insert(QStringLiteral("FLURRIN_SAVER_SANTA"), QStringLiteral("1"));
        p->setProcessEnvironment(env);
        const QStringList all = asUser + QStringList{program} + arguments;
        p->start(all.front(), all.mid(1));
        return std::unique_ptr<QProcess>(p);
    };
    const auto ask = [&](const QString& what) {
        const auto p = run(command, {what});
        return p->waitForFinished(10000) && p->exitCode() == 0;
    };

    const auto xscreensaver = run(daemon, {QStringLiteral("-no-splash")});
    ASSERT_TRUE(waitUntil([&] { return ask(QStringLiteral("-version")); }, 10000));
    ASSERT_TRUE(ask(QStringLiteral("-activate")));
    const QString installed = SaverInstall::program(config.dest);
    ASSERT_TRUE(waitUntil(
        [&] { return fileHolds(home.cacheHome() + QStringLiteral("/flurrin-saver.log"), "frame #1"); },
        30000))
        << "xscreensaver started " << processesOf(installed).size() << " savers";
    EXPECT_EQ(processesOf(installed).size(), 1u) << "the installed copy runs";

    // The picture comes up behind the snow once it is decoded: most of the screen is neither black
    // nor the scene's background any more (a night sky may come close to it).
    const QRect screen(0, 0, 1440, 900);
    const QColor background = QColor::fromRgbF(0.03f, 0.05f, 0.1f);
    QImage shot;
    EXPECT_TRUE(waitUntil(
        [&] {
            shot = rootImage(screen);
            return lookOf(shot, background).like < 0.7 && lookOf(shot, Qt::black).black < 0.05;
        },
        30000));
    spinFor(2000);
    shot = rootImage(screen);
    spinFor(300);
    EXPECT_GT(changed(shot, rootImage(screen)), 200) << "the snow falls";
    EXPECT_GT(lookOf(shot, Qt::black).white, 0.02) << "the drift and the flakes";
    shot.save(QStringLiteral(FLURRIN_TEST_OUTPUT "/saver-in-xscreensaver.png"));

    const std::vector<qint64> running = processesOf(installed);
    ASSERT_TRUE(ask(QStringLiteral("-deactivate")));
    // Gone from /proc altogether: ended by xscreensaver's SIGTERM and reaped, no zombie left.
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::ranges::none_of(
                running, [](qint64 pid) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); });
        },
        10000))
        << "xscreensaver's SIGTERM ends the saver";
    ask(QStringLiteral("-exit"));
    xscreensaver->waitForFinished(10000);
}

} // namespace
