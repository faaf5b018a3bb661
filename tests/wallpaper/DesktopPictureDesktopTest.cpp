#include "foundation/Defaults.h"
#include "foundation/Settings.h"
#include "platform/x11/X11RootPictures.h"
#include "support/EventLoop.h"
#include "support/RootPixel.h"
#include "support/ScratchHome.h"
#include "wallpaper/LiveWallpaper.h"
#include "wallpaper/ResourceBundle.h"
#include "wallpaper/ThemeFiles.h"
#include "wallpaper/ThemeSource.h"
#include "wallpaper/VeilWindow.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "wallpaper-desktop-tests";
    static char* argv[] = {name, nullptr};
    static const auto app = std::make_unique<QGuiApplication>(argc, argv);
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
           std::abs(a.blue() - b.blue()) < 8;
}

QString picture(const QTemporaryDir& dir, const QString& name, QColor colour) {
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.path() + u'/' + name;
    image.save(path, "PNG");
    return path;
}

std::optional<bool> setAndWait(X11RootPictures& root, const PictureDisplay& display, const QString& path) {
    std::optional<bool> result;
    root.set(display, {path, {}, {}}, PictureFit::fill, [&](bool ok) { result = ok; });
    waitUntil([&] { return result.has_value(); }, 10000);
    return result;
}

TEST(RootPictureDesktop, APictureSetOnAMonitorShowsOnTheRootAndTheOthersKeepTheirs) {
    ensureGuiApplication();
    clearRootPicture();
    QTemporaryDir dir;
    X11RootPictures root;
    const QColor red(220, 20, 30);
    const QColor blue(20, 40, 230);
    const PictureDisplay whole{QStringLiteral("left"), QRect(0, 0, 1440, 900), 1};
    const PictureDisplay right{QStringLiteral("right"), QRect(720, 0, 720, 900), 1};

    const QString redPath = picture(dir, QStringLiteral("red.png"), red);
    ASSERT_EQ(setAndWait(root, whole, redPath), true);
    EXPECT_TRUE(
        waitUntil([&] { return near(rootPixel(100, 450), red) && near(rootPixel(1300, 450), red); }, 3000))
        << rootPixel(100, 450).name().toStdString();

    const QString bluePath = picture(dir, QStringLiteral("blue.png"), blue);
    ASSERT_EQ(setAndWait(root, right, bluePath), true);
    EXPECT_TRUE(waitUntil([&] { return near(rootPixel(1300, 450), blue); }, 3000));
    EXPECT_TRUE(near(rootPixel(100, 450), red)) << "the other monitor keeps its picture";

    // A file that does not exist is never set.
    EXPECT_EQ(setAndWait(root, whole, dir.path() + QStringLiteral("/gone.png")), false);
    spinFor(200);
    EXPECT_TRUE(near(rootPixel(100, 450), red));

    std::optional<DesktopPictureState> state;
    root.read({whole, right}, [&](const DesktopPictureState& s) { state = s; });
    ASSERT_TRUE(waitUntil([&] { return state.has_value(); }));
    EXPECT_EQ(state->shown,
              (std::map<QString, DesktopPicture>{{QStringLiteral("left"), {redPath, {}, {}}},
                                                 {QStringLiteral("right"), {bluePath, {}, {}}}}));
    ASSERT_TRUE(state->configured);
    EXPECT_EQ(state->configured->size(), 2);
}

class OneTheme final : public ThemeSource {
public:
    explicit OneTheme(const ResourceBundle& bundle)
        : bundle_(bundle) {
        ThemeInfo lake;
        lake.id = QStringLiteral("lake");
        for (const QString& slot : ThemeFiles::slots())
            lake.files.insert(slot, ThemeFile{slot, QString(), 0});
        themes_.push_back(lake);
    }
    const std::vector<ThemeInfo>& list() const override { return themes_; }
    bool ready(const QString& id) const override { return ThemeFiles::ready(id, bundle_); }
    void download(const QString&, std::function<void()>) override {}

private:
    const ResourceBundle& bundle_;
    std::vector<ThemeInfo> themes_;
};

// The whole path on a composited desktop: the old picture is veiled, the theme's picture set under the
// veil, the veil fades and goes.
TEST(LiveWallpaperDesktop, AChangeFadesInBehindAVeilWindow) {
    ensureGuiApplication();
    ScratchHome home;
    QTemporaryDir bundleDir;
    const QColor green(30, 200, 60);
    for (const QString& slot : ThemeFiles::slots()) {
        QDir().mkpath(bundleDir.path() + QStringLiteral("/Wallpapers/times"));
        picture(bundleDir, QStringLiteral("Wallpapers/times/lake-") + slot + QStringLiteral(".jpg"), green);
    }
    const ResourceBundle bundle(bundleDir.path());
    OneTheme themes(bundle);
    X11RootPictures root;
    const PictureDisplay display{QStringLiteral("screen"), QRect(0, 0, 1440, 900), 1};
    QTemporaryDir dir;
    const QString old = picture(dir, QStringLiteral("old.png"), QColor(200, 30, 30));
    ASSERT_EQ(setAndWait(root, display, old), true);

    Defaults defaults(home.configHome() + QStringLiteral("/defaults.json"));
    Settings settings(defaults);
    WindowVeils veils([] { return true; });
    LiveWallpaperTiming timing;
    timing.veilFadeMs = 300;
    LiveWallpaper wallpaper(
        LiveWallpaperParts{settings, themes, root, bundle,
                           [&] { return std::vector<PictureDisplay>{display}; }, &veils,
                           [] {
                               return DayPhase{QStringLiteral("day"), QStringLiteral("day"), 0};
                           },
                           home.dataHome() + QStringLiteral("/Wallpapers"),
                           home.dataHome() + QStringLiteral("/stamps.json")},
        timing);
    settings.connectPictureCatalog(&wallpaper);
    settings.setWallpaper(100);
    wallpaper.applySystemWallpaper();
    ASSERT_TRUE(waitUntil([&] { return wallpaper.veiling(); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !wallpaper.veiling() && !wallpaper.setting(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return near(rootPixel(700, 450), green); }, 3000))
        << rootPixel(700, 450).name().toStdString();
    EXPECT_EQ(defaults.storedValue(SettingKeys::originalWallpapers.key)
                  .toObject()
                  .value(QStringLiteral("screen"))
                  .toString(),
              old);
}

} // namespace
