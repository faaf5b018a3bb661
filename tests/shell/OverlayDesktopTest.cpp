#include "desktop/Desktop.h"
#include "desktop/Screens.h"
#include "foundation/Defaults.h"
#include "foundation/Settings.h"
#include "platform/x11/X11Desktop.h"
#include "scene/SnowScene.h"
#include "services/fake/FakeNewsService.h"
#include "services/fake/FakeSaverInstallService.h"
#include "services/fake/FakeUpdaterService.h"
#include "services/fake/FakeWeatherService.h"
#include "shell/AppDelegate.h"
#include "shell/QtScheduler.h"
#include "shell/fake/FakeDesktopEvents.h"
#include "shell/fake/FakeSingleInstance.h"
#include "shell/fake/FakeSmartPause.h"
#include "shell/fake/FakeStatusItem.h"
#include "shell/fake/FakeUserInterface.h"
#include "shell/x11/SnowOverlay.h"
#include "shell/x11/X11HotKey.h"
#include "shell/x11/X11OverlayFactory.h"
#include "shell/x11/Xcb.h"
#include "support/EventLoop.h"
#include "support/ScratchHome.h"
#include "wallpaper/fake/FakeLiveWallpaperService.h"
#include "wallpaper/fake/FakeThemeCatalogService.h"
#include "wallpaper/fake/FakeWallpaperAgentService.h"

#include <QGuiApplication>
#include <QProcess>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

using namespace flurrin;
using test::waitUntil;

namespace {

void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "shell-desktop-tests";
    static char* argv[] = {name, nullptr};
    static const auto app = std::make_unique<QGuiApplication>(argc, argv);
}

std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, const char* property) {
    auto r = xcb::reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, xcb::atom(c, property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
    if (!r || r->format != 32) return {};
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    return {v, v + xcb_get_property_value_length(r.get()) / 4};
}

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The top-level window under the root point (x, y) as the server's pointer sees it.
xcb_window_t windowUnderPointer(xcb_connection_t* c, int x, int y) {
    xcb_warp_pointer(c, XCB_NONE, xcb::root(), 0, 0, 0, 0, static_cast<std::int16_t>(x),
                     static_cast<std::int16_t>(y));
    auto r = xcb::reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, xcb::root()), nullptr));
    return r ? r->child : xcb_window_t{XCB_WINDOW_NONE};
}

// The top-level ancestor of `w` (the window manager's frame for managed windows).
xcb_window_t topLevel(xcb_connection_t* c, xcb_window_t w) {
    for (;;) {
        auto r = xcb::reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!r || r->parent == r->root || r->parent == XCB_WINDOW_NONE) return w;
        w = r->parent;
    }
}

// Counts near-white pixels in a root-window rectangle.
int whitePixels(xcb_connection_t* c, const QRect& area) {
    auto img = xcb::reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb::root(), static_cast<std::int16_t>(area.x()),
                      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), ~0u),
        nullptr));
    if (!img || img->depth < 24) return -1;
    const auto* data = xcb_get_image_data(img.get());
    const int n = xcb_get_image_data_length(img.get()) / 4;
    int white = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t b = data[4 * i], g = data[4 * i + 1], r = data[4 * i + 2];
        if (r > 220 && g > 220 && b > 220) ++white;
    }
    return white;
}

class OverlayDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ensureGuiApplication();
        if (auto sources = X11Desktop::open()) Desktop::install(std::move(*sources));
    }
    void SetUp() override {
        conn = xcb::connection();
        ASSERT_NE(conn, nullptr) << "needs the test desktop (scripts/xsession)";
        screen = Screens::primary().value_or(Screen{});
    }
    test::ScratchHome home;
    xcb_connection_t* conn = nullptr;
    Screen screen;
};

TEST_F(OverlayDesktopTest, WindowPropertiesFollowTheLayerMode) {
    const std::uint32_t skipTaskbar = xcb::atom(conn, "_NET_WM_STATE_SKIP_TASKBAR");
    const std::uint32_t skipPager = xcb::atom(conn, "_NET_WM_STATE_SKIP_PAGER");
    const std::uint32_t above = xcb::atom(conn, "_NET_WM_STATE_ABOVE");
    const auto current = cardinals(conn, xcb::root(), "_NET_CURRENT_DESKTOP");
    ASSERT_FALSE(current.empty());
    struct Case {
        qint64 layer;
        bool overrideRedirect;
        std::uint32_t desktop;
    };
    for (const Case& c : {Case{0, false, 0xFFFFFFFF}, Case{1, true, 0xFFFFFFFF}, Case{2, true, 0xFFFFFFFF},
                          Case{3, false, 0xFFFFFFFF}, Case{4, false, current[0]}, Case{-1, false, 0xFFFFFFFF},
                          Case{7, false, 0xFFFFFFFF}}) {
        SCOPED_TRACE(c.layer);
        SnowOverlay o(screen, layerMode(c.layer));
        o.setAlpha(1);
        o.orderFront();
        const xcb_window_t w = o.windowNumber();
        ASSERT_TRUE(waitUntil([&] { return o.isVisible(); }));

        auto attrs =
            xcb::reply(xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, w), nullptr));
        ASSERT_TRUE(attrs);
        EXPECT_EQ(attrs->override_redirect != 0, c.overrideRedirect);
        auto geom = xcb::reply(xcb_get_geometry_reply(conn, xcb_get_geometry(conn, w), nullptr));
        ASSERT_TRUE(geom);
        EXPECT_EQ(geom->depth, 32) << "an ARGB visual";

        const auto state = cardinals(conn, w, "_NET_WM_STATE");
        EXPECT_TRUE(contains(state, skipTaskbar));
        EXPECT_TRUE(contains(state, skipPager));
        if (!c.overrideRedirect) {
            EXPECT_TRUE(contains(state, above));
        }
        EXPECT_EQ(cardinals(conn, w, "_NET_WM_DESKTOP"), std::vector<std::uint32_t>{c.desktop});
        o.close();
    }
}

TEST_F(OverlayDesktopTest, ClicksPassThroughUnlessTheSceneWantsThePointer) {
    // An ordinary window under the overlay.
    QWindow below;
    below.setGeometry(200, 200, 300, 200);
    below.show();
    ASSERT_TRUE(waitUntil([&] { return below.isExposed(); }));
    const xcb_window_t belowFrame = topLevel(conn, static_cast<xcb_window_t>(below.winId()));
    // Where the window manager placed it, in root coordinates.
    auto at = xcb::reply(xcb_translate_coordinates_reply(
        conn,
        xcb_translate_coordinates(conn, static_cast<xcb_window_t>(below.winId()), xcb::root(), 150, 100),
        nullptr));
    ASSERT_TRUE(at);
    const int x = at->dst_x, y = at->dst_y;

    SnowOverlay o(screen, layerMode(0));
    o.setAlpha(1);
    o.orderFront();
    ASSERT_TRUE(waitUntil([&] { return o.isVisible(); }));
    const xcb_window_t overlayTop = topLevel(conn, o.windowNumber());

    EXPECT_TRUE(waitUntil([&] { return windowUnderPointer(conn, x, y) == belowFrame; }))
        << "the pointer reports the window below the overlay: " << windowUnderPointer(conn, x, y) << " below "
        << belowFrame << " overlay " << overlayTop << " at " << x << "," << y;
    o.scene().onInteractive(true);
    EXPECT_TRUE(waitUntil([&] { return windowUnderPointer(conn, x, y) == overlayTop; }))
        << "the overlay takes the pointer while the scene wants it";
    o.scene().onInteractive(false);
    EXPECT_TRUE(waitUntil([&] { return windowUnderPointer(conn, x, y) == belowFrame; }));
    o.close();
}

TEST_F(OverlayDesktopTest, OverlayCommandsReachTheScene) {
    namespace sc = overlay_command;
    SnowOverlay o(screen, layerMode(0));
    SnowScene& scene = o.scene();
    scene.setSpaceCheckDue(false);
    o.send(sc::GarlandOnly{true});
    EXPECT_TRUE(scene.garlandOnly());
    o.send(sc::GarlandOnly{false});
    EXPECT_FALSE(scene.garlandOnly());
    o.send(sc::WillSleep{});
    EXPECT_TRUE(scene.asleep());
    o.send(sc::Asleep{false});
    EXPECT_FALSE(scene.asleep());
    o.send(sc::CheckSpace{});
    EXPECT_TRUE(scene.spaceCheckDue());
    o.close();
}

TEST_F(OverlayDesktopTest, SnowFallsOnTheScreen) {
    const QRect sky(0, 0, 1440, 600);
    SnowOverlay o(screen, layerMode(0));
    o.setAlpha(0);
    o.orderFront();
    ASSERT_TRUE(waitUntil([&] { return o.isVisible(); }));
    // The desktop without snow, once earlier windows have left the screen.
    int before = -1;
    ASSERT_TRUE(waitUntil(
        [&] {
            const int now = whitePixels(conn, sky);
            const bool steady = now == before;
            before = now;
            test::spinFor(100);
            return steady;
        },
        10000));
    ASSERT_GE(before, 0);
    o.setAlpha(1);
    EXPECT_TRUE(waitUntil([&] { return whitePixels(conn, sky) > before + 200; }, 10000))
        << "white flakes over the desktop";
    // Paused and transparent: the snow is gone from the screen.
    o.setAlpha(0);
    EXPECT_TRUE(waitUntil([&] { return whitePixels(conn, sky) <= before + 20; }, 10000));
    o.close();
}

TEST_F(OverlayDesktopTest, HotKeyFiresWithAndWithoutCapsLockAndAFailedGrabIsReported) {
    int presses = 0;
    auto key = X11HotKey::controlAltS([&] { ++presses; });
    ASSERT_TRUE(static_cast<X11HotKey&>(*key).grabbed());
    auto press = [](const QStringList& keys) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
        ASSERT_TRUE(xdotool.waitForFinished(10000));
    };
    press({QStringLiteral("ctrl+alt+s")});
    EXPECT_TRUE(waitUntil([&] { return presses == 1; }));
    press({QStringLiteral("Caps_Lock"), QStringLiteral("ctrl+alt+s"), QStringLiteral("Caps_Lock")});
    EXPECT_TRUE(waitUntil([&] { return presses == 2; }));
    press({QStringLiteral("ctrl+s")});
    test::spinFor(200);
    EXPECT_EQ(presses, 2) << "other combinations are not ours";

    // Another grab of the same key in this process's connection is refused by the server.
    key.reset();
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    X11HotKey mine(0x0073, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, [] {});
    ASSERT_TRUE(mine.grabbed());
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const bool refused = [&] {
        // Find S's keycode as the other client would, then try its own grab.
        const xcb_setup_t* setup = xcb_get_setup(other);
        auto map = xcb::reply(xcb_get_keyboard_mapping_reply(
            other,
            xcb_get_keyboard_mapping(other, setup->min_keycode,
                                     static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
            nullptr));
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        xcb_keycode_t code = 0;
        for (int k = 0; !code && k <= setup->max_keycode - setup->min_keycode; ++k)
            for (int i = 0; i < map->keysyms_per_keycode; ++i)
                if (syms[k * map->keysyms_per_keycode + i] == 0x73)
                    code = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        xcb_generic_error_t* e = xcb_request_check(
            other, xcb_grab_key_checked(other, 1, s->root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, code,
                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool failed = e != nullptr;
        std::free(e);
        return failed;
    }();
    EXPECT_TRUE(refused) << "our grab holds the key";
    xcb_disconnect(other);
}

// Runs a desktop tool and waits for it.
void runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    ASSERT_TRUE(tool.waitForFinished(10000)) << program.toStdString();
    ASSERT_EQ(tool.exitCode(), 0) << program.toStdString() << ": "
                                  << tool.readAllStandardError().toStdString();
}

TEST_F(OverlayDesktopTest, HoldingTheHotKeyActsOnceUntilReleased) {
    int presses = 0;
    auto key = X11HotKey::controlAltS([&] { ++presses; });
    ASSERT_TRUE(static_cast<X11HotKey&>(*key).grabbed());
    // Held for well past the server's repeat delay (660 ms here, then 25 repeats a second).
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("keydown"), QStringLiteral("ctrl+alt+s"), QStringLiteral("sleep"),
             QStringLiteral("1.5"), QStringLiteral("keyup"), QStringLiteral("ctrl+alt+s")});
    test::spinFor(300);
    EXPECT_EQ(presses, 1);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+s")});
    EXPECT_TRUE(waitUntil([&] { return presses == 2; })) << "a new press after the release counts";
}

TEST_F(OverlayDesktopTest, HotKeyFollowsTheKeyboardMap) {
    int presses = 0;
    auto owned = X11HotKey::controlAltS([&] { ++presses; });
    auto& key = static_cast<X11HotKey&>(*owned);
    ASSERT_TRUE(key.grabbed());
    const int s = key.keycode();
    const int x = s + 6 <= 255 ? s + 6 : s - 6;
    auto map = [&](int code, const char* syms) {
        runTool(QStringLiteral("xmodmap"),
                {QStringLiteral("-e"), QStringLiteral("keycode %1 = %2").arg(code).arg(QLatin1String(syms))});
    };
    // S moves to another key.
    map(s, "x X");
    map(x, "s S");
    EXPECT_TRUE(waitUntil([&] { return key.keycode() == x; })) << "grabbed again where S is now";
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+s")});
    EXPECT_TRUE(waitUntil([&] { return presses == 1; }));
    EXPECT_TRUE(key.grabbed());
    map(x, "");
    map(s, "s S");
    EXPECT_TRUE(waitUntil([&] { return key.keycode() == s; }));
}

// The whole shell over the real X11 overlays with stand-in services: the pause fades reach their
// ends, and the newest change wins.
TEST_F(OverlayDesktopTest, PauseFadesReachTheirEndsAndTheNewestChangeWins) {
    Defaults defaults(home.configHome() + QStringLiteral("/defaults.json"), 0);
    Settings settings(defaults);
    settings.setLayer(0);
    FakeWeatherService weather;
    FakeNewsService news;
    FakeUpdaterService updater;
    FakeSaverInstallService saver;
    FakeLiveWallpaperService wallpaper;
    FakeWallpaperAgentService agent;
    FakeThemeCatalogService themes;
    FakeUserInterface ui;
    ShellPlatform p{std::make_unique<QtScheduler>(),
                    std::make_unique<X11OverlayFactory>(),
                    std::make_unique<FakeStatusItem>(),
                    std::make_unique<FakeSmartPause>(),
                    std::make_unique<FakeSingleInstance>(),
                    std::make_unique<FakeDesktopEvents>(),
                    [](std::function<void()>) { return std::unique_ptr<HotKey>(); },
                    [] {},
                    [] { return 1000.0; },
                    [] { return 0.0; }};
    AppDelegate shell(settings, {weather, news, updater, saver, wallpaper, agent, themes, ui}, std::move(p));
    shell.applicationDidFinishLaunching({});
    ASSERT_EQ(shell.overlays().list().size(), 1u) << "the test desktop runs a compositing manager";
    Overlay& o = *shell.overlays().list().front();
    const xcb_window_t w = o.windowNumber();
    auto opacity = [&] {
        const auto v = cardinals(conn, w, "_NET_WM_WINDOW_OPACITY");
        return v.empty() ? 1.0 : v[0] / 4294967295.0;
    };
    ASSERT_TRUE(waitUntil([&] { return o.isVisible() && !o.isPaused(); }));

    shell.togglePause();
    EXPECT_TRUE(waitUntil([&] { return opacity() == 0 && o.isPaused(); }, 5000)) << "faded out, view stopped";

    shell.togglePause();
    EXPECT_TRUE(waitUntil([&] { return opacity() == 1; }, 5000)) << "faded in";
    EXPECT_FALSE(o.isPaused());

    // Pause and resume within the fade-out: the fade-out's completion must not stop the view.
    shell.togglePause();
    test::spinFor(300);
    shell.togglePause();
    test::spinFor(1500);
    EXPECT_TRUE(waitUntil([&] { return opacity() == 1; }, 5000));
    EXPECT_FALSE(o.isPaused());
    EXPECT_FALSE(settings.paused());
}

} // namespace
