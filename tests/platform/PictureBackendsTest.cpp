#include "platform/fake/FakeProcessRunner.h"
#include "platform/freedesktop/GSettingsPictures.h"
#include "platform/freedesktop/XfcePictures.h"
#include "support/QtPrinting.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;

namespace {

const std::vector<PictureDisplay> twoDisplays{{QStringLiteral("DP-1"), QRect(0, 0, 1920, 1080), 1},
                                              {QStringLiteral("HDMI-1"), QRect(1920, 0, 1920, 1080), 1}};

QString existingPicture(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.path() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    return path;
}

TEST(GSettingsPictures, StringsAreQuotedForGSettingsAndReadBack) {
    const struct {
        const char* text;
        const char* literal;
    } rows[] = {
        {"/home/me/a.jpg", "'/home/me/a.jpg'"}, {"it's", "'it\\'s'"}, {"back\\slash", "'back\\\\slash'"}};
    for (const auto& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(GSettingsPictures::variantString(text), QString::fromUtf8(row.literal));
        EXPECT_EQ(GSettingsPictures::parseVariantString(GSettingsPictures::variantString(text) + u'\n'),
                  text);
    }
    EXPECT_EQ(GSettingsPictures::parseVariantString(QStringLiteral("@as []")), std::nullopt);
}

TEST(GSettingsPictures, OnePictureForEveryDisplayWithTheDarkPictureAndOptionsBesideIt) {
    FakeProcessRunner processes;
    processes.answer = [](const QStringList& run) -> FakeProcessRunner::Answer {
        if (run.value(1) != QLatin1String("get")) return {};
        if (run.value(3) == QLatin1String("picture-options")) return {0, "'scaled'\n"};
        if (run.value(3) == QLatin1String("picture-uri-dark"))
            return {0, "'file:///home/me/dark%20sky.png'\n"};
        return {0, "'file:///home/me/light.jpg'\n"};
    };
    GSettingsPictures gnome(processes, GSettingsPictures::gnome());

    std::optional<DesktopPictureState> state;
    gnome.read(twoDisplays, [&](const DesktopPictureState& s) { state = s; });
    ASSERT_TRUE(state && state->configured);
    const DesktopPicture shown{
        QStringLiteral("/home/me/light.jpg"),
        {{QStringLiteral("picture-uri-dark"), QStringLiteral("/home/me/dark sky.png")}},
        {{QStringLiteral("picture-options"), QStringLiteral("scaled")}}};
    EXPECT_EQ(state->shown, (std::map<QString, DesktopPicture>{{QStringLiteral("DP-1"), shown},
                                                               {QStringLiteral("HDMI-1"), shown}}));
    EXPECT_EQ(*state->configured,
              (QStringList{QStringLiteral("/home/me/light.jpg"), QStringLiteral("/home/me/dark sky.png")}));

    // Ours covers the display, light and dark.
    QTemporaryDir dir;
    const QString ours = existingPicture(dir, QStringLiteral("lake 'day'.jpg"));
    const QString uri = QStringLiteral("'file://") + dir.path() + QStringLiteral("/lake%20\\'day\\'.jpg'");
    const auto set = [](const char* key, const QString& value) {
        return QStringList{QStringLiteral("gsettings"), QStringLiteral("set"),
                           QStringLiteral("org.gnome.desktop.background"), QString::fromLatin1(key), value};
    };
    processes.runs.clear();
    std::optional<bool> ok;
    gnome.set(twoDisplays[0], {ours, {}, {}}, PictureFit::fill, [&](bool b) { ok = b; });
    EXPECT_EQ(ok, true);
    EXPECT_EQ(processes.runs, (std::vector<QStringList>{set("picture-uri", uri), set("picture-uri-dark", uri),
                                                        set("picture-options", QStringLiteral("'zoom'"))}));

    // The user's own comes back with its dark picture and options; a dark picture gone since gives way to
    // the light one.
    const QString light = existingPicture(dir, QStringLiteral("light.jpg"));
    const QString dark = existingPicture(dir, QStringLiteral("dark.jpg"));
    const auto quoted = [](const QString& path) { return QStringLiteral("'file://") + path + u'\''; };
    for (const bool darkThere : {true, false}) {
        SCOPED_TRACE(darkThere);
        processes.runs.clear();
        const DesktopPicture own{light,
                                 {{QStringLiteral("picture-uri-dark"),
                                   darkThere ? dark : dir.path() + QStringLiteral("/gone.jpg")}},
                                 {{QStringLiteral("picture-options"), QStringLiteral("scaled")}}};
        gnome.set(twoDisplays[0], own, PictureFit::restore, [](bool) {});
        EXPECT_EQ(processes.runs,
                  (std::vector<QStringList>{set("picture-uri", quoted(light)),
                                            set("picture-uri-dark", quoted(darkThere ? dark : light)),
                                            set("picture-options", QStringLiteral("'scaled'"))}));
    }

    // A file that does not exist is never set.
    processes.runs.clear();
    gnome.set(twoDisplays[0], {dir.path() + QStringLiteral("/gone.jpg"), {}, {}}, PictureFit::fill,
              [&](bool b) { ok = b; });
    EXPECT_EQ(ok, false);
    EXPECT_TRUE(processes.runs.empty());
}

TEST(XfcePictures, EachMonitorsWorkspacesGetThePictureAndKeepTheirOwnBesideIt) {
    FakeProcessRunner processes;
    processes.output = "/backdrop/screen0/monitorDP-1/workspace0/last-image     /home/me/one.jpg\n"
                       "/backdrop/screen0/monitorDP-1/workspace1/last-image     /home/me/two.jpg\n"
                       "/backdrop/screen0/monitorDP-1/workspace0/image-style    3\n"
                       "/backdrop/single-workspace-mode                         false\n";
    XfcePictures xfce(processes);
    std::optional<DesktopPictureState> state;
    xfce.read(twoDisplays, [&](const DesktopPictureState& s) { state = s; });
    ASSERT_TRUE(state && state->configured);
    EXPECT_EQ(state->shown, (std::map<QString, DesktopPicture>{
                                {QStringLiteral("DP-1"),
                                 {QStringLiteral("/home/me/one.jpg"),
                                  {{QStringLiteral("workspace0"), QStringLiteral("/home/me/one.jpg")},
                                   {QStringLiteral("workspace1"), QStringLiteral("/home/me/two.jpg")}},
                                  {{QStringLiteral("workspace0"), QStringLiteral("3")}}}}}));
    EXPECT_EQ(state->configured->size(), 2);

    QTemporaryDir dir;
    const QString ours = existingPicture(dir, QStringLiteral("lake.jpg"));
    processes.runs.clear();
    xfce.set(twoDisplays[0], {ours, {}, {}}, PictureFit::fill, [](bool) {});
    ASSERT_EQ(processes.runs.size(), 1u + 4u) << "the listing, then picture and style of two workspaces";
    EXPECT_EQ(processes.runs[1],
              (QStringList{QStringLiteral("xfconf-query"), QStringLiteral("-c"),
                           QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                           QStringLiteral("/backdrop/screen0/monitorDP-1/workspace0/last-image"),
                           QStringLiteral("-s"), ours}));
    // A monitor not configured yet gets its first workspace's property created.
    processes.runs.clear();
    xfce.set(twoDisplays[1], {ours, {}, {}}, PictureFit::restore, [](bool) {});
    ASSERT_EQ(processes.runs.size(), 2u);
    EXPECT_EQ(processes.runs[1].mid(4),
              (QStringList{QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"),
                           QStringLiteral("-s"), ours, QStringLiteral("-n"), QStringLiteral("-t"),
                           QStringLiteral("string")}));
}

} // namespace
