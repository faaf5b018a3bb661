#include "platform/fake/FakeProcessRunner.h"
#include "platform/freedesktop/GSettingsPictures.h"
#include "platform/freedesktop/PcmanfmPictures.h"
#include "platform/freedesktop/PlasmaPictures.h"
#include "platform/freedesktop/XfcePictures.h"
#include "support/QtPrinting.h"
#include "support/ScratchHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Two 1920×1080 displays side by side: DP-1 at x 0 and HDMI-1 at x 1920. The second display's
// offset shows up later as the x of 1920 the Plasma script is given.
const std::vector<PictureDisplay> twoDisplays{{QStringLiteral("DP-1"), QRect(0, 0, 1920, 1080), 1},
                                              {QStringLiteral("HDMI-1"), QRect(1920, 0, 1920, 1080), 1}};

// Writes four bytes so the file exists. Every backend here refuses to set a path whose file is
// missing. The path is returned even when opening failed, after recording a test failure.
QString existingPicture(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.path() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    return path;
}

// A string is wrapped in single quotes, with each quote and backslash escaped by a backslash. So
// it's gives 'it\'s' and back\slash gives 'back\\slash'.
TEST(GSettingsPictures, StringsAreQuotedForGSettingsAndReadBack) {
    const struct {
        const char* text;
        const char* literal;
    } rows[] = {
        {"/home/me/a.jpg", "'/home/me/a.jpg'"}, {"it's", "'it\\'s'"}, {"back\\slash", "'back\\\\slash'"}};
    for (const auto& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(GSettingsPictures::variantString(text), QString::fromUtf8(row.literal));
        // Parsing takes the trailing newline that a printed value ends with, and must give the
        // original text back.
        EXPECT_EQ(GSettingsPictures::parseVariantString(GSettingsPictures::variantString(text) + u'\n'),
                  text);
    }
    // A typed empty array is not a string, so parsing it yields nothing.
    EXPECT_EQ(GSettingsPictures::parseVariantString(QStringLiteral("@as []")), std::nullopt);
}

TEST(GSettingsPictures, OnePictureForEveryDisplayWithTheDarkPictureAndOptionsBesideIt) {
    FakeProcessRunner processes;
    // For a `gsettings get <schema> <key>` run, value(1) is the subcommand and value(3) the key.
    // Any other run, such as set, gets the default Answer.
    processes.answer = [](const QStringList& run) -> FakeProcessRunner::Answer {
        if (run.value(1) != QLatin1String("get")) return {};
        if (run.value(3) == QLatin1String("picture-options")) return {0, "'scaled'\n"};
        if (run.value(3) == QLatin1String("picture-uri-dark"))
            return {0, "'file:///home/me/dark%20sky.png'\n"};
        return {0, "'file:///home/me/light.jpg'\n"};
    };
    GSettingsPictures gnome(processes, GSettingsPictures::gnome());

    std::optional<DesktopPictureState> state;
    // The callback runs before read returns here, since `state` is checked on the very next line.
    gnome.read(twoDisplays, [&](const DesktopPictureState& s) { state = s; });
    ASSERT_TRUE(state && state->configured);
    const DesktopPicture shown{
        QStringLiteral("/home/me/light.jpg"),
        {{QStringLiteral("picture-uri-dark"), QStringLiteral("/home/me/dark sky.png")}},
        {{QStringLiteral("picture-options"), QStringLiteral("scaled")}}};
    // Both displays get the same picture because GSettings holds a single background for the whole
    // desktop.
    EXPECT_EQ(state->shown, (std::map<QString, DesktopPicture>{{QStringLiteral("DP-1"), shown},
                                                               {QStringLiteral("HDMI-1"), shown}}));
    // Both the light path and the dark path count as configured.
    EXPECT_EQ(*state->configured,
              (QStringList{QStringLiteral("/home/me/light.jpg"), QStringLiteral("/home/me/dark sky.png")}));

    // Ours covers the display, light and dark.
    QTemporaryDir dir;
    const QString ours = existingPicture(dir, QStringLiteral("lake 'day'.jpg"));
    // In the expected URI, the space is percent-encoded to %20 and each apostrophe is
    // backslash-escaped inside the single-quoted literal.
    const QString uri = QStringLiteral("'file://") + dir.path() + QStringLiteral("/lake%20\\'day\\'.jpg'");
    const auto set = [](const char* key, const QString& value) {
        return QStringList{QStringLiteral("gsettings"), QStringLiteral("set"),
                           QStringLiteral("org.gnome.desktop.background"), QString::fromLatin1(key), value};
    };
    processes.runs.clear();
    std::optional<bool> ok;
    // A fill sets both the light and dark keys to our picture and the options to 'zoom', as three
    // separate runs in that order.
    gnome.set(twoDisplays[0], {ours, {}, {}}, PictureFit::fill, [&](bool b) { ok = b; });
    EXPECT_EQ(ok, true);
    EXPECT_EQ(processes.runs, (std::vector<QStringList>{set("picture-uri", uri), set("picture-uri-dark", uri),
                                                        set("picture-options", QStringLiteral("'zoom'"))}));

    // The user's own comes back with its dark picture and options; a dark picture gone since gives way to
    // the light one.
    const QString light = existingPicture(dir, QStringLiteral("light.jpg"));
    const QString dark = existingPicture(dir, QStringLiteral("dark.jpg"));
    const auto quoted = [](const QString& path) { return QStringLiteral("'file://") + path + u'\''; };
    // The loop runs once with the dark file present and once with it deleted. Without it, the dark
    // key gets the light picture instead.
    for (const bool darkThere : {true, false}) {
        SCOPED_TRACE(darkThere);
        processes.runs.clear();
        const DesktopPicture own{light,
                                 {{QStringLiteral("picture-uri-dark"),
                                   darkThere ? dark : dir.path() + QStringLiteral("/gone.jpg")}},
                                 {{QStringLiteral("picture-options"), QStringLiteral("scaled")}}};
        // Restoring passes the user's kept options value, here 'scaled', back unchanged.
        gnome.set(twoDisplays[0], own, PictureFit::restore, [](bool) {});
        EXPECT_EQ(processes.runs,
                  (std::vector<QStringList>{set("picture-uri", quoted(light)),
                                            set("picture-uri-dark", quoted(darkThere ? dark : light)),
                                            set("picture-options", QStringLiteral("'scaled'"))}));
    }

    // A file that does not exist is never set.
    processes.runs.clear();
    // The missing file makes set report false and run no command at all.
    gnome.set(twoDisplays[0], {dir.path() + QStringLiteral("/gone.jpg"), {}, {}}, PictureFit::fill,
              [&](bool b) { ok = b; });
    EXPECT_EQ(ok, false);
    EXPECT_TRUE(processes.runs.empty());
}

TEST(XfcePictures, EachMonitorsWorkspacesGetThePictureAndKeepTheirOwnBesideIt) {
    FakeProcessRunner processes;
    // Each line of xfconf's listing is a property path and its value. DP-1 has pictures for
    // workspace0 and workspace1 and a style only for workspace0. HDMI-1 has nothing.
    processes.output = "/backdrop/screen0/monitorDP-1/workspace0/last-image     /home/me/one.jpg\n"
                       "/backdrop/screen0/monitorDP-1/workspace1/last-image     /home/me/two.jpg\n"
                       "/backdrop/screen0/monitorDP-1/workspace0/image-style    3\n"
                       "/backdrop/single-workspace-mode                         false\n";
    XfcePictures xfce(processes);
    std::optional<DesktopPictureState> state;
    xfce.read(twoDisplays, [&](const DesktopPictureState& s) { state = s; });
    ASSERT_TRUE(state && state->configured);
    // Only DP-1 appears. Its path is workspace0's picture. The side values map each workspace to
    // its picture, and the options map each workspace to its style.
    EXPECT_EQ(state->shown, (std::map<QString, DesktopPicture>{
                                {QStringLiteral("DP-1"),
                                 {QStringLiteral("/home/me/one.jpg"),
                                  {{QStringLiteral("workspace0"), QStringLiteral("/home/me/one.jpg")},
                                   {QStringLiteral("workspace1"), QStringLiteral("/home/me/two.jpg")}},
                                  {{QStringLiteral("workspace0"), QStringLiteral("3")}}}}}));
    // one.jpg and two.jpg are the two configured paths.
    EXPECT_EQ(state->configured->size(), 2);

    QTemporaryDir dir;
    const QString ours = existingPicture(dir, QStringLiteral("lake.jpg"));
    processes.runs.clear();
    xfce.set(twoDisplays[0], {ours, {}, {}}, PictureFit::fill, [](bool) {});
    // Setting first reads the listing, then writes a picture and a style for each of DP-1's two
    // workspaces: 1 + 2 × 2 = 5 runs.
    ASSERT_EQ(processes.runs.size(), 1u + 4u) << "the listing, then picture and style of two workspaces";
    // The first write after the listing is workspace0's picture, set with -s.
    EXPECT_EQ(processes.runs[1],
              (QStringList{QStringLiteral("xfconf-query"), QStringLiteral("-c"),
                           QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                           QStringLiteral("/backdrop/screen0/monitorDP-1/workspace0/last-image"),
                           QStringLiteral("-s"), ours}));
    // A monitor not configured yet gets its first workspace's property created.
    processes.runs.clear();
    // HDMI-1 is missing from the listing, so its workspace0 property is created with `-n -t
    // string`. Restoring with no kept options writes no style, which leaves two runs.
    xfce.set(twoDisplays[1], {ours, {}, {}}, PictureFit::restore, [](bool) {});
    ASSERT_EQ(processes.runs.size(), 2u);
    // mid(4) skips `xfconf-query -c xfce4-desktop -p` and compares from the property path onward.
    EXPECT_EQ(processes.runs[1].mid(4),
              (QStringList{QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"),
                           QStringLiteral("-s"), ours, QStringLiteral("-n"), QStringLiteral("-t"),
                           QStringLiteral("string")}));
}

TEST(PictureDesktop, TheCurrentDesktopChoosesTheBackend) {
    const struct {
        const char* named;
        PictureDesktop desktop;
    } rows[] = {{"GNOME", PictureDesktop::gnome},        {"ubuntu:GNOME", PictureDesktop::gnome},
                {"Budgie:GNOME", PictureDesktop::gnome}, {"X-Cinnamon", PictureDesktop::cinnamon},
                {"MATE", PictureDesktop::mate},          {"XFCE", PictureDesktop::xfce},
                {"KDE", PictureDesktop::plasma},         {"LXQt", PictureDesktop::lxqt},
                {"LXDE", PictureDesktop::lxde},          {"", PictureDesktop::x11Root},
                {"openbox", PictureDesktop::x11Root}};
    // Colon-joined names such as "ubuntu:GNOME" still pick GNOME. An empty or unknown name, such
    // as "openbox", falls back to the X11 root window.
    for (const auto& row : rows)
        EXPECT_EQ(pictureDesktopFor(QString::fromLatin1(row.named)), row.desktop) << row.named;
}

QString encoded(const QString& text) {
    // Every byte outside the unreserved set is percent-encoded, including spaces and slashes.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A desktop line as the reading script prints it.
QByteArray plasmaDesktop(const char* activity, bool current, QRect screen, const char* plugin,
                         const QString& image, const char* fillMode) {
    // The fields are separated by spaces. Plugin and image are percent-encoded so that neither can
    // contain a space. An empty fill mode leaves a trailing space before the newline.
    return QStringList{QStringLiteral("desktop"),
                       QString::number(current ? 1 : 0),
                       QString::fromLatin1(activity),
                       QString::number(screen.x()),
                       QString::number(screen.y()),
                       QString::number(screen.width()),
                       QString::number(screen.height()),
                       encoded(QString::fromLatin1(plugin)),
                       encoded(image),
                       QString::fromLatin1(fillMode)}
               .join(u' ')
               .toUtf8() +
           '\n';
}

// The evaluateScript call's fixed arguments. The script follows them as a single "string:"
// argument.
const QStringList dbusSend{QStringLiteral("dbus-send"),
                           QStringLiteral("--session"),
                           QStringLiteral("--print-reply=literal"),
                           QStringLiteral("--reply-timeout=10000"),
                           QStringLiteral("--dest=org.kde.plasmashell"),
                           QStringLiteral("/PlasmaShell"),
                           QStringLiteral("org.kde.PlasmaShell.evaluateScript")};

// What a script asked of the shell wants: the JSON literal it starts with.
QJsonObject wanted(const QString& script) {
    // Only the script's first line is examined.
    const QString line = script.section(u'\n', 0, 0);
    EXPECT_TRUE(line.startsWith(QLatin1String("var want = ")) && line.endsWith(u';')) << line.toStdString();
    // mid(11) skips the 11 characters of "var want = " and chopped(1) drops the final ';', which
    // leaves the JSON object alone.
    return QJsonDocument::fromJson(line.mid(11).chopped(1).toUtf8()).object();
}

TEST(PlasmaPictures, EachMonitorShowsItsDesktopsPictureWithEveryActivitysOwnBesideIt) {
    FakeProcessRunner processes;
    // The three leading spaces check that the reader tolerates blanks before the first desktop
    // line. The three desktops are a1 on the first screen (current), a2 on the first screen and
    // a1's slideshow on the second.
    processes.output = "   " +
                       plasmaDesktop("a1", true, QRect(0, 0, 1920, 1080), "org.kde.image",
                                     QStringLiteral("file:///home/me/hills.jpg"), "6") +
                       plasmaDesktop("a2", false, QRect(0, 0, 1920, 1080), "org.kde.image",
                                     QStringLiteral("/home/me/sea.png"), "") +
                       plasmaDesktop("a1", true, QRect(1920, 0, 1920, 1080), "org.kde.slideshow", {}, "");
    QTemporaryDir dir;
    PlasmaPictures plasma(processes, dir.path() + QStringLiteral("/appletsrc"));
    std::optional<DesktopPictureState> state;
    plasma.read(twoDisplays, [&](const DesktopPictureState& s) { state = s; });
    ASSERT_TRUE(state && state->configured);
    // Reading makes exactly one call: the read script sent to the shell.
    EXPECT_EQ(processes.runs,
              (std::vector<QStringList>{
                  dbusSend + QStringList{QStringLiteral("string:") + PlasmaPictures::readScript()}}));
    EXPECT_EQ(state->shown, (std::map<QString, DesktopPicture>{
                                {QStringLiteral("DP-1"),
                                 {QStringLiteral("/home/me/hills.jpg"),
                                  {{QStringLiteral("a1"), QStringLiteral("/home/me/hills.jpg")},
                                   {QStringLiteral("a2"), QStringLiteral("/home/me/sea.png")}},
                                  {{QStringLiteral("a1"), QStringLiteral("6")}}}}}))
        << "a slideshow shows no picture we can name";
    EXPECT_EQ(*state->configured,
              (QStringList{QStringLiteral("/home/me/hills.jpg"), QStringLiteral("/home/me/sea.png")}));

    // Without the shell, its configuration still names what it will show.
    ASSERT_TRUE(
        writeFile(dir.path() + QStringLiteral("/appletsrc"),
                  "[Containments][1][Wallpaper][org.kde.image][General]\nImage=file:///home/me/old.jpg\n"));
    // Status 1 means the shell call failed, so read falls back to the configuration file, turning
    // its file URL into a path.
    processes.status = 1;
    processes.output.clear();
    plasma.read(twoDisplays, [&](const DesktopPictureState& s) { state = s; });
    EXPECT_TRUE(state->shown.empty());
    EXPECT_EQ(state->configured, QStringList{QStringLiteral("/home/me/old.jpg")});
}

TEST(PlasmaPictures, APictureGoesToItsMonitorAsDataNeverAsCode) {
    FakeProcessRunner processes;
    QTemporaryDir dir;
    PlasmaPictures plasma(processes, dir.path() + QStringLiteral("/appletsrc"));
    // The name holds quotes, a backslash, a semicolon and call-like text. It must reach the shell
    // only inside the JSON `want`.
    const QString ours = existingPicture(dir, QStringLiteral("lake \"day\" \\ 'x'; print(1).jpg"));
    std::optional<bool> ok;
    plasma.set(twoDisplays[1], {ours, {}, {}}, PictureFit::fill, [&](bool b) { ok = b; });
    EXPECT_EQ(ok, true);
    ASSERT_EQ(processes.runs.size(), 1u);
    ASSERT_EQ(processes.runs[0].mid(0, dbusSend.size()), dbusSend);
    // The whole script must be one argument, so no part of the name can become an extra argument.
    ASSERT_EQ(processes.runs[0].size(), dbusSend.size() + 1) << "the script is one argument";
    // mid(7) strips the "string:" prefix.
    const QString script = processes.runs[0].last().mid(7);
    // A fill sends the second display's geometry, our file as a fully encoded URL, the cover fill
    // mode and an empty activities object.
    EXPECT_EQ(wanted(script),
              (QJsonObject{{QStringLiteral("x"), 1920},
                           {QStringLiteral("y"), 0},
                           {QStringLiteral("width"), 1920},
                           {QStringLiteral("height"), 1080},
                           {QStringLiteral("image"), QUrl::fromLocalFile(ours).toString(QUrl::FullyEncoded)},
                           {QStringLiteral("fillMode"), PlasmaPictures::coverMode},
                           {QStringLiteral("activities"), QJsonObject{}}}));

    // The user's own come back activity by activity, each while its file is there.
    const QString hills = existingPicture(dir, QStringLiteral("hills.jpg"));
    processes.runs.clear();
    // a1's file exists, so it gets both picture and mode back. a2's file is gone, so only its fill
    // mode is sent. The top-level fill mode is empty on restore.
    plasma.set(
        twoDisplays[0],
        {hills,
         {{QStringLiteral("a1"), hills}, {QStringLiteral("a2"), dir.path() + QStringLiteral("/gone.jpg")}},
         {{QStringLiteral("a1"), QStringLiteral("6")}, {QStringLiteral("a2"), QStringLiteral("1")}}},
        PictureFit::restore, [](bool) {});
    ASSERT_EQ(processes.runs.size(), 1u);
    const QJsonObject restore = wanted(processes.runs[0].last().mid(7));
    EXPECT_EQ(restore.value(QStringLiteral("fillMode")).toString(), QString());
    EXPECT_EQ(
        restore.value(QStringLiteral("activities")).toObject(),
        (QJsonObject{
            {QStringLiteral("a1"),
             QJsonObject{{QStringLiteral("image"), QUrl::fromLocalFile(hills).toString(QUrl::FullyEncoded)},
                         {QStringLiteral("fillMode"), QStringLiteral("6")}}},
            {QStringLiteral("a2"), QJsonObject{{QStringLiteral("fillMode"), QStringLiteral("1")}}}}));

    // A file that does not exist is never set.
    processes.runs.clear();
    // The missing file makes set report false and send nothing to the shell.
    plasma.set(twoDisplays[0], {dir.path() + QStringLiteral("/gone.jpg"), {}, {}}, PictureFit::fill,
               [&](bool b) { ok = b; });
    EXPECT_EQ(ok, false);
    EXPECT_TRUE(processes.runs.empty());
}

// The scripts run against a stand-in shell: two activities, two monitors. What each desktop was told is
// what the scripts meant, and what the reading script prints reads back.
TEST(PlasmaPictures, TheScriptsDoWhatTheyMeanInAStandInShell) {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // Without node the test is skipped, so the scripts themselves go unchecked.
    if (node.isEmpty()) GTEST_SKIP() << "node is not installed: the shell scripts are not run";
    // In this stub each desktop records every writeConfig as "activity screen key value" in
    // `told`. a2's second desktop has screen -1, and screen s sits at x = 1920 × s.
    const QString shell = QStringLiteral(
        "var told = [];\n"
        "function desktop(activity, screen, image, fill) {\n"
        "  var config = {Image: image, FillMode: fill};\n"
        "  return {screen: screen, wallpaperPlugin: 'org.kde.image', currentConfigGroup: [],\n"
        "          readConfig: function (k, d) { return k in config ? config[k] : d; },\n"
        "          writeConfig: function (k, v) { config[k] = v; told.push([activity, screen, k, v].join(' "
        "')); }};\n"
        "}\n"
        "var shellDesktops = {a1: [desktop('a1', 0, 'file:///home/me/hills.jpg', 6), desktop('a1', 1, "
        "'/home/me/b.jpg', 1)],\n"
        "           a2: [desktop('a2', 0, '/home/me/sea.png', 2), desktop('a2', -1, '/home/me/c.jpg', 2)]};\n"
        "function activities() { return ['a1', 'a2']; }\n"
        "function currentActivity() { return 'a1'; }\n"
        "function desktopsForActivity(a) { return shellDesktops[a]; }\n"
        "function screenGeometry(s) { return {x: 1920 * s, y: 0, width: 1920, height: 1080}; }\n"
        "function print(text) { console.log(text); }\n");
    // Each run joins the stub, the script and a loop that prints each told entry as "told …", then
    // returns standard output. A non-zero exit is reported with standard error.
    const auto run = [&](const QString& script) {
        QProcess process;
        process.start(node,
                      {QStringLiteral("-e"),
                       shell + script +
                           QStringLiteral("\ntold.forEach(function (t) { console.log('told ' + t); });\n")});
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    };

    const QByteArray printed = run(PlasmaPictures::readScript());
    // Three desktops come back, in the order a1 screen 0, a1 screen 1, a2 screen 0. a2's desktop
    // on screen -1 is left out, and only a1's are current.
    const auto desktops = PlasmaPictures::parseDesktops(printed);
    EXPECT_EQ(desktops,
              (std::vector<PlasmaPictures::Desktop>{
                  {QStringLiteral("a1"), true, QRect(0, 0, 1920, 1080), QStringLiteral("org.kde.image"),
                   QStringLiteral("file:///home/me/hills.jpg"), QStringLiteral("6")},
                  {QStringLiteral("a1"), true, QRect(1920, 0, 1920, 1080), QStringLiteral("org.kde.image"),
                   QStringLiteral("/home/me/b.jpg"), QStringLiteral("1")},
                  {QStringLiteral("a2"), false, QRect(0, 0, 1920, 1080), QStringLiteral("org.kde.image"),
                   QStringLiteral("/home/me/sea.png"), QStringLiteral("2")}}))
        << printed.toStdString();

    QTemporaryDir dir;
    const QString ours = existingPicture(dir, QStringLiteral("lake.jpg"));
    const QString url = QUrl::fromLocalFile(ours).toString(QUrl::FullyEncoded);
    const auto told = [&](const DesktopPicture& picture, PictureFit fit) {
        // Every set script targets the first display, at x 0.
        return QString::fromUtf8(run(PlasmaPictures::setScript(twoDisplays[0], picture, fit)))
            .split(u'\n', Qt::SkipEmptyParts);
    };
    // The output starts with the script's own "set 2" line. Then the screen-0 desktop of each
    // activity gets Image and FillMode 2, while a1's desktop on screen 1 is never told anything.
    EXPECT_EQ(told({ours, {}, {}}, PictureFit::fill),
              (QStringList{QStringLiteral("set 2"), QStringLiteral("told a1 0 Image ") + url,
                           QStringLiteral("told a1 0 FillMode 2"), QStringLiteral("told a2 0 Image ") + url,
                           QStringLiteral("told a2 0 FillMode 2")}))
        << "only the first monitor's desktops, in every activity";

    const QString mine = existingPicture(dir, QStringLiteral("mine.jpg"));
    const QString hills = existingPicture(dir, QStringLiteral("hills.jpg"));
    // a1 gets back hills.jpg and its mode 6. a2 has no kept entry, so it gets the main path and no
    // FillMode line at all.
    EXPECT_EQ(
        told({mine, {{QStringLiteral("a1"), hills}}, {{QStringLiteral("a1"), QStringLiteral("6")}}},
             PictureFit::restore),
        (QStringList{
            QStringLiteral("set 2"),
            QStringLiteral("told a1 0 Image ") + QUrl::fromLocalFile(hills).toString(QUrl::FullyEncoded),
            QStringLiteral("told a1 0 FillMode 6"),
            QStringLiteral("told a2 0 Image ") + QUrl::fromLocalFile(mine).toString(QUrl::FullyEncoded)}))
        << "each activity its own picture and mode; a mode never kept is left as it is";
}

// The two flavours write the same path differently: LXQt with a literal space, LXDE with "\s"
// under a "[*]" group. In the LXDE case, the later "[desktop]" group's wallpaper=no does not
// override it.
TEST(PcmanfmPictures, TheDesktopProgramIsToldAndItsSettingsReadBack) {
    const struct {
        PcmanfmPictures::Flavour flavour;
        QByteArray settings;
        QString modeKey;
        QString userMode;
    } rows[] = {
        {PcmanfmPictures::lxqt(), "[Desktop]\nWallpaperMode=stretch\nWallpaper=/home/me/my pic.jpg\n",
         QStringLiteral("WallpaperMode"), QStringLiteral("stretch")},
        {PcmanfmPictures::lxde(),
         "[*]\nwallpaper_mode=fit\nwallpaper=/home/me/my\\spic.jpg\n[desktop]\nwallpaper=no\n",
         QStringLiteral("wallpaper_mode"), QStringLiteral("fit")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flavour.program.toStdString());
        QTemporaryDir dir;
        const QString user = dir.path() + QStringLiteral("/user");
        const QString system = dir.path() + QStringLiteral("/system");
        FakeProcessRunner processes;
        // The settings folders are searched in order: the user's first, then the system's.
        PcmanfmPictures pcmanfm(processes, row.flavour, {user, system});

        // Nothing configured anywhere: the desktop names nothing of ours.
        std::optional<DesktopPictureState> state;
        // With no settings file anywhere, read still reports a configured list, but shows nothing.
        pcmanfm.read(twoDisplays, [&](const DesktopPictureState& s) { state = s; });
        ASSERT_TRUE(state && state->configured);
        EXPECT_TRUE(state->shown.empty());

        // The system's settings until the user has their own.
        ASSERT_TRUE(writeFile(system + u'/' + row.flavour.settingsFile, row.settings));
        // Only the system file exists, so its picture and mode are read for both displays.
        pcmanfm.read(twoDisplays, [&](const DesktopPictureState& s) { state = s; });
        const DesktopPicture shown{QStringLiteral("/home/me/my pic.jpg"), {}, {{row.modeKey, row.userMode}}};
        EXPECT_EQ(state->shown, (std::map<QString, DesktopPicture>{{QStringLiteral("DP-1"), shown},
                                                                   {QStringLiteral("HDMI-1"), shown}}));
        EXPECT_EQ(state->configured, QStringList{shown.path});
        // Reading never starts the desktop program.
        EXPECT_TRUE(processes.runs.empty()) << "read from the settings file alone";

        const QString ours = existingPicture(dir, QStringLiteral("lake.jpg"));
        // Four sets are made but only three runs are expected. A fill passes the flavour's cover
        // mode. A restore with a kept mode passes that mode, and a restore without one passes no
        // mode argument. The missing file runs nothing.
        pcmanfm.set(twoDisplays[0], {ours, {}, {}}, PictureFit::fill, [](bool) {});
        const QString mine = existingPicture(dir, QStringLiteral("mine.jpg"));
        pcmanfm.set(twoDisplays[0], {mine, {}, {{row.modeKey, row.userMode}}}, PictureFit::restore,
                    [](bool) {});
        pcmanfm.set(twoDisplays[0], {mine, {}, {}}, PictureFit::restore, [](bool) {});
        pcmanfm.set(twoDisplays[0], {dir.path() + QStringLiteral("/gone.jpg"), {}, {}}, PictureFit::fill,
                    [](bool) {});
        EXPECT_EQ(processes.runs, (std::vector<QStringList>{
                                      {row.flavour.program, QStringLiteral("--set-wallpaper=") + ours,
                                       QStringLiteral("--wallpaper-mode=") + row.flavour.coverMode},
                                      {row.flavour.program, QStringLiteral("--set-wallpaper=") + mine,
                                       QStringLiteral("--wallpaper-mode=") + row.userMode},
                                      {row.flavour.program, QStringLiteral("--set-wallpaper=") + mine}}))
            << "a file that does not exist is never set";
    }
}

} // namespace
