#include "platform/fake/FakeProcessRunner.h"
#include "platform/freedesktop/GSettingsPictures.h"
#include "platform/freedesktop/XfcePictures.h"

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

TEST(GSettingsPictures, OnePictureForEveryDisplayAndTheUsersOptionsRemembered) {
    FakeProcessRunner processes;
    processes.answer = [](const QStringList& run) -> FakeProcessRunner::Answer {
        if (run.value(1) != QLatin1String("get")) return {};
        if (run.value(3) == QLatin1String("picture-options")) return {0, "'scaled'\n"};
        if (run.value(3) == QLatin1String("picture-uri-dark"))
            return {0, "'file:///home/me/dark%20sky.png'\n"};
        return {0, "'file:///home/me/light.jpg'\n"};
    };
    QString remembered;
    GSettingsPictures gnome(
        processes, GSettingsPictures::gnome(), [&] { return remembered; },
        [&](const QString& options) { remembered = options; });

    std::optional<DesktopPictureState> state;
    gnome.read(twoDisplays, [&](const DesktopPictureState& s) { state = s; });
    ASSERT_TRUE(state && state->configured);
    EXPECT_EQ(state->shown,
              (std::map<QString, QString>{{QStringLiteral("DP-1"), QStringLiteral("/home/me/light.jpg")},
                                          {QStringLiteral("HDMI-1"), QStringLiteral("/home/me/light.jpg")}}));
    EXPECT_EQ(*state->configured,
              (QStringList{QStringLiteral("/home/me/light.jpg"), QStringLiteral("/home/me/dark sky.png")}));

    QTemporaryDir dir;
    const QString ours = existingPicture(dir, QStringLiteral("lake 'day'.jpg"));
    processes.runs.clear();
    std::optional<bool> ok;
    gnome.set(twoDisplays[0], ours, PictureFit::fill, [&](bool b) { ok = b; });
    EXPECT_EQ(ok, true);
    EXPECT_EQ(remembered, QStringLiteral("scaled"));
    const QString uri = QStringLiteral("'file://") + dir.path() + QStringLiteral("/lake%20\\'day\\'.jpg'");
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    ASSERT_EQ(processes.runs.size(), 4u);
    EXPECT_EQ(processes.runs[1], (QStringList{QStringLiteral("gsettings"), QStringLiteral("set"), schema,
                                              QStringLiteral("picture-uri"), uri}));
    EXPECT_EQ(processes.runs[3].last(), QStringLiteral("'zoom'"));

    // The user's picture comes back with the user's options.
    processes.runs.clear();
    gnome.set(twoDisplays[0], existingPicture(dir, QStringLiteral("mine.jpg")), PictureFit::restore,
              [](bool) {});
    ASSERT_EQ(processes.runs.size(), 3u);
    EXPECT_EQ(processes.runs[2].mid(3),
              (QStringList{QStringLiteral("picture-options"), QStringLiteral("'scaled'")}));

    // A file that does not exist is never set.
    processes.runs.clear();
    gnome.set(twoDisplays[0], dir.path() + QStringLiteral("/gone.jpg"), PictureFit::fill,
              [&](bool b) { ok = b; });
    EXPECT_EQ(ok, false);
    EXPECT_TRUE(processes.runs.empty());
}

TEST(XfcePictures, EachMonitorsWorkspacesGetThePicture) {
    FakeProcessRunner processes;
    processes.output = "/backdrop/screen0/monitorDP-1/workspace0/last-image     /home/me/one.jpg\n"
                       "/backdrop/screen0/monitorDP-1/workspace1/last-image     /home/me/two.jpg\n"
                       "/backdrop/screen0/monitorDP-1/workspace0/image-style    3\n"
                       "/backdrop/single-workspace-mode                         false\n";
    XfcePictures xfce(processes);
    std::optional<DesktopPictureState> state;
    xfce.read(twoDisplays, [&](const DesktopPictureState& s) { state = s; });
    ASSERT_TRUE(state && state->configured);
    EXPECT_EQ(state->shown,
              (std::map<QString, QString>{{QStringLiteral("DP-1"), QStringLiteral("/home/me/one.jpg")}}));
    EXPECT_EQ(state->configured->size(), 2);

    QTemporaryDir dir;
    const QString ours = existingPicture(dir, QStringLiteral("lake.jpg"));
    processes.runs.clear();
    xfce.set(twoDisplays[0], ours, PictureFit::fill, [](bool) {});
    ASSERT_EQ(processes.runs.size(), 1u + 4u) << "the listing, then picture and style of two workspaces";
    EXPECT_EQ(processes.runs[1],
              (QStringList{QStringLiteral("xfconf-query"), QStringLiteral("-c"),
                           QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                           QStringLiteral("/backdrop/screen0/monitorDP-1/workspace0/last-image"),
                           QStringLiteral("-s"), ours}));
    // A monitor not configured yet gets its first workspace's property created.
    processes.runs.clear();
    xfce.set(twoDisplays[1], ours, PictureFit::restore, [](bool) {});
    ASSERT_EQ(processes.runs.size(), 2u);
    EXPECT_EQ(processes.runs[1].mid(4),
              (QStringList{QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"),
                           QStringLiteral("-s"), ours, QStringLiteral("-n"), QStringLiteral("-t"),
                           QStringLiteral("string")}));
}

} // namespace
