// The Debian package of a release, unpacked as dpkg would install it: what it declares, and that
// the program, its data, the launcher and the icons are where they must be and work from there.
#include "foundation/Lang.h"
#include "package/PreparedRelease.h"
#include "services/LoginItem.h"
#include "support/QtPrinters.h"
#include "support/ScratchHome.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

struct ToolRun {
    int status = -1; // -1: did not start, crashed or did not end within a minute
    QString output;  // standard output and error together
};

ToolRun run(const QString& program, const QStringList& arguments, const QStringList& environment = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

class PackageContentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        release = PreparedRelease::get();
        if (!release) GTEST_SKIP();
    }
    QString usr(const QString& path) const { return release->usr(path); }
    QString launcherPath() const { return release->launcher(); }

    const PreparedRelease* release = nullptr;
};

TEST_F(PackageContentsTest, DeclaresTheCompiledVersionAndTheLibrariesItLinks) {
    const auto field = [&](const char* name) {
        return run(QStringLiteral("dpkg-deb"),
                   {QStringLiteral("-f"), release->package(), QLatin1String(name)})
            .output.trimmed();
    };
    EXPECT_EQ(field("Package"), QStringLiteral("flurrin"));
    EXPECT_EQ(field("Version"), release->version);
    const ToolRun version = run(release->program(), {QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0) << version.output.toStdString();
    EXPECT_EQ(version.output, QStringLiteral("Flurrin %1\n").arg(release->version));

    // dpkg-shlibdeps found the libraries; what is loaded at run time is named besides.
    const QString depends = field("Depends");
    for (const char* package : {"libc6", "libqt6core6", "libqt6widgets6", "libssl3", "libarchive13",
                                "libxcb1", "qt6-qpa-plugins", "xdg-utils"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package << " in " << depends.toStdString();

    // Everything lies under /usr, and no app.json makes /usr look like an application folder that
    // the updater may swap: an installed copy updates through packages.
    const QString listing =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), release->package()}).output;
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QString path = line.section(u' ', -1);
        EXPECT_TRUE(path == u"./" || path.startsWith(QStringLiteral("./usr/"))) << path.toStdString();
        EXPECT_FALSE(path.endsWith(QStringLiteral("/app.json"))) << path.toStdString();
    }
}

TEST_F(PackageContentsTest, TheLauncherNamesAnInstalledProgramAndIconInEveryLanguage) {
    const auto entry = desktopEntry(launcherPath());
    ASSERT_FALSE(entry.isEmpty()) << launcherPath().toStdString();
    // The program as the applications menu finds it on the PATH.
    const QString found =
        QStandardPaths::findExecutable(entry.value(QStringLiteral("Exec")), {usr(QStringLiteral("bin"))});
    EXPECT_EQ(found, release->program());

    const QString icon = entry.value(QStringLiteral("Icon"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString path = usr(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon));
        EXPECT_EQ(QImage(path).size(), QSize(size, size)) << path.toStdString();
    }

    for (const Lang lang : allLangs) {
        if (lang == Lang::en) continue;
        const QString code = rawValue(lang);
        EXPECT_FALSE(entry.value(QStringLiteral("Name[%1]").arg(code)).isEmpty()) << code.toStdString();
        const QString comment = entry.value(QStringLiteral("Comment[%1]").arg(code));
        EXPECT_FALSE(comment.isEmpty()) << code.toStdString();
        EXPECT_NE(comment, entry.value(QStringLiteral("Comment"))) << code.toStdString() << " is translated";
    }
}

TEST_F(PackageContentsTest, TheDesktopsValidatorsAcceptTheLauncherAndTheMetadata) {
    const ToolRun launcher = run(QStringLiteral("desktop-file-validate"), {launcherPath()});
    EXPECT_EQ(launcher.status, 0) << launcher.output.toStdString();
    EXPECT_TRUE(launcher.output.isEmpty()) << "no warnings either: " << launcher.output.toStdString();

    const QString metainfo = usr(QStringLiteral("share/metainfo/" FLURRIN_BUNDLE_ID ".metainfo.xml"));
    const ToolRun metadata =
        run(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"), metainfo});
    EXPECT_EQ(metadata.status, 0) << metadata.output.toStdString();
    // It speaks of this launcher and this version.
    const QString text = QString::fromUtf8(readFile(metainfo));
    EXPECT_TRUE(text.contains(QStringLiteral("<launchable type=\"desktop-id\">%1</launchable>")
                                  .arg(QFileInfo(launcherPath()).fileName())));
    EXPECT_TRUE(text.contains(QStringLiteral("<release version=\"%1\"").arg(release->version)));
}

TEST_F(PackageContentsTest, StartAtLoginNamesTheLaunchersProgramAndIcon) {
    const auto launcher = desktopEntry(launcherPath());
    ScratchHome home;
    const QString entryPath = home.configHome() + QStringLiteral("/autostart/login.desktop");
    LoginItem item(entryPath, release->program());
    ASSERT_EQ(item.setEnabled(true), std::nullopt);
    const auto login = desktopEntry(entryPath);
    EXPECT_EQ(
        login.value(QStringLiteral("Exec")),
        QStandardPaths::findExecutable(launcher.value(QStringLiteral("Exec")), {usr(QStringLiteral("bin"))}));
    EXPECT_EQ(login.value(QStringLiteral("Icon")), launcher.value(QStringLiteral("Icon")));
}

TEST_F(PackageContentsTest, TheVillageSnapshotRunsFromTheInstalledProgram) {
    ScratchHome home;
    const QString folder = home.path() + QStringLiteral("/village");
    ASSERT_TRUE(QDir().mkpath(folder));
    const ToolRun snapshot =
        run(release->program(), {}, {QStringLiteral("VELTA_SNAPSHOT=") + folder, QStringLiteral("DISPLAY=")});
    EXPECT_EQ(snapshot.status, 0) << snapshot.output.toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("wall-*.png")}, QDir::Files).size(), 6);
}

// The screen saver's folder goes wherever the build puts it; a build without it has nothing to check.
TEST_F(PackageContentsTest, TheScreenSaverIsInstalledWhenTheBuildMadeIt) {
    const QString built = release->releaseBuild + QStringLiteral("/share/flurrin/Flurrin.saver");
    if (!QFileInfo(built).isDir()) GTEST_SKIP() << "this build makes no screen saver";
    const QFileInfo saver(usr(QStringLiteral("share/flurrin/Flurrin.saver/bin/flurrin-saver")));
    EXPECT_TRUE(saver.isFile() && saver.isExecutable()) << saver.filePath().toStdString();
    EXPECT_TRUE(QFileInfo(usr(QStringLiteral("share/flurrin/Flurrin.saver/resources/Wallpapers"))).isDir());
}

} // namespace
