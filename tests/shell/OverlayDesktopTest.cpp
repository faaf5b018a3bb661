#include "desktop/Desktop.h"
#include "desktop/Screens.h"
#include "foundation/Defaults.h"
#include "foundation/Settings.h"
#include "platform/fake/FakeScreenSaver.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11ScreenSaver.h"
#include "platform/x11/Xcb.h"
#include "scene/SnowScene.h"
#include "scene/SnowSceneAccess.h"
#include "services/fake/FakeLoginItemService.h"
#include "services/fake/FakeNewsService.h"
#include "services/fake/FakeSaverInstallService.h"
#include "services/fake/FakeSupportService.h"
#include "services/fake/FakeUpdaterService.h"
#include "services/fake/FakeWeatherService.h"
#include "shell/AppDelegate.h"
#include "shell/DesktopSceneServices.h"
#include "shell/QtScheduler.h"
#include "shell/fake/FakeDesktopEvents.h"
#include "shell/fake/FakeShellDialogs.h"
#include "shell/fake/FakeSingleInstance.h"
#include "shell/fake/FakeSmartPause.h"
#include "shell/fake/FakeStatusItem.h"
#include "shell/fake/FakeUserInterface.h"
#include "shell/x11/SnowOverlay.h"
#include "shell/x11/X11HotKey.h"
#include "shell/x11/X11OverlayFactory.h"
#include "support/EventLoop.h"
#include "support/ScratchHome.h"
#include "wallpaper/fake/FakeLiveWallpaperService.h"
#include "wallpaper/fake/FakeThemeCatalogService.h"
#include "wallpaper/fake/FakeWallpaperAgentService.h"

#include <QApplication>
#include <QProcess>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

using namespace flurrin;
using flurrin::test::desktopSceneServices;
using test::waitUntil;

namespace {

std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, const char* property) {
    xcb::PropertyRequest r = xcb::getProperty(c, w, xcb::atom(c, property), XCB_GET_PROPERTY_TYPE_ANY, 64);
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
    xcb::Request<xcb_query_pointer_reply> r(c, xcb_query_pointer(c, xcb::root()));
    return r ? r->child : xcb_window_t{XCB_WINDOW_NONE};
}

// The top-level ancestor of `w` (the window manager's frame for managed windows).
xcb_window_t topLevel(xcb_connection_t* c, xcb_window_t w) {
    for (;;) {
        xcb::Request<xcb_query_tree_reply> r(c, xcb_query_tree(c, w));
        if (!r || r->parent == r->root || r->parent == XCB_WINDOW_NONE) return w;
        w = r->parent;
    }
}

// Counts near-white pixels in a root-window rectangle.
int whitePixels(xcb_connection_t* c, const QRect& area) {
    xcb::Request<xcb_get_image_reply> img(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb::root(), static_cast<std::int16_t>(area.x()),
                         static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                         static_cast<std::uint16_t>(area.height()), ~0u));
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
        test::ensureWidgetApplication();
        if (auto sources = X11Desktop::open()) Desktop::install(std::move(*sources));
    }
    void SetUp() override {
        conn = xcb::qtConnection();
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
        SnowOverlay o(screen, layerMode(c.layer), desktopSceneServices());
        o.setAlpha(1);
        o.orderFront();
        const xcb_window_t w = o.windowNumber();
        ASSERT_TRUE(waitUntil([&] { return o.isVisible(); }));

        xcb::Request<xcb_get_window_attributes_reply> attrs(conn, xcb_get_window_attributes(conn, w));
        ASSERT_TRUE(attrs);
        EXPECT_EQ(attrs->override_redirect != 0, c.overrideRedirect);
        xcb::Request<xcb_get_geometry_reply> geom(conn, xcb_get_geometry(conn, w));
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
    xcb::Request<xcb_translate_coordinates_reply> at(
        conn,
        xcb_translate_coordinates(conn, static_cast<xcb_window_t>(below.winId()), xcb::root(), 150, 100));
    ASSERT_TRUE(at);
    const int x = at->dst_x, y = at->dst_y;

    SnowOverlay o(screen, layerMode(0), desktopSceneServices());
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
    SnowOverlay o(screen, layerMode(0), desktopSceneServices());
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
    SnowOverlay o(screen, layerMode(0), desktopSceneServices());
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
        xcb::Request<xcb_get_keyboard_mapping_reply> map(
            other,
            xcb_get_keyboard_mapping(other, setup->min_keycode,
                                     static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)));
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
// The shell with real overlays on the test desktop, other services faked.
struct DesktopShell {
    explicit DesktopShell(
        const test::ScratchHome& home,
        std::unique_ptr<ScreenSaverSource> screenSaver = std::make_unique<FakeScreenSaver>(),
        qint64 layer = 0)
        : defaults(home.configHome() + QStringLiteral("/defaults.json"), 0) {
        settings.setLayer(layer);
        ShellPlatform p{std::make_unique<QtScheduler>(),
                        std::make_unique<X11OverlayFactory>(&desktopSceneServices),
                        std::make_unique<FakeStatusItem>(),
                        std::make_unique<FakeSmartPause>(),
                        std::make_unique<FakeSingleInstance>(),
                        std::make_unique<FakeDesktopEvents>(),
                        [](std::function<void()>) { return std::unique_ptr<HotKey>(); },
                        [] {},
                        [] { return 1000.0; },
                        [] { return 0.0; },
                        std::move(screenSaver),
                        std::make_unique<FakeShellDialogs>()};
        delegate = std::make_unique<AppDelegate>(
            settings,
            ShellServices{weather, news, updater, saver, wallpaper, agent, themes, ui, loginItem, support},
            std::move(p));
        delegate->applicationDidFinishLaunching({});
    }
    Defaults defaults;
    Settings settings{defaults};
    FakeWeatherService weather;
    FakeNewsService news;
    FakeUpdaterService updater;
    FakeSaverInstallService saver;
    FakeLiveWallpaperService wallpaper;
    FakeWallpaperAgentService agent;
    FakeThemeCatalogService themes;
    FakeUserInterface ui;
    FakeLoginItemService loginItem;
    FakeSupportService support;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(OverlayDesktopTest, PauseFadesReachTheirEndsAndTheNewestChangeWins) {
    DesktopShell d(home);
    AppDelegate& shell = *d.delegate;
    Settings& settings = d.settings;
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

// Runs xdotool with `args`; true when it exited 0.
bool xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST_F(OverlayDesktopTest, PlayingWithTheSnowOnAWindow) {
    Settings::shared().setSnowfall(false);
    Settings::shared().setSweep(false); // the bare pointer would brush the snow away
    QWindow below;
    below.setGeometry(300, 400, 600, 200);
    below.show();
    ASSERT_TRUE(waitUntil([&] { return below.isExposed(); }));

    SnowOverlay o(screen, layerMode(0), desktopSceneServices());
    o.setAlpha(1);
    o.orderFront();
    ASSERT_TRUE(waitUntil([&] { return o.isVisible(); }));
    const xcb_window_t overlayTop = topLevel(conn, o.windowNumber());
    SnowSceneAccess scene{o.scene()};
    // Snow on the window's top edge.
    ASSERT_TRUE(
        waitUntil([&] { return o.scene().send(command::Prefill{static_cast<int>(below.winId())}); }, 10000));
    const SurfacePtr drift =
        scene.drifts().find(DriftKey::ofWindow(static_cast<std::uint32_t>(below.winId())));
    ASSERT_TRUE(drift);
    // Scene points to root pixels (one display at the origin).
    const auto root = [&](double x, double y) {
        return QPoint(static_cast<int>(x), static_cast<int>(screen.frame.height() - y));
    };
    const QPoint snow = root(drift->x0 + 150, drift->y + 4);
    const auto moveTo = [&](QPoint p) {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}));
        test::spinFor(60);
    };

    // The bare pointer over snow: clicks go to what lies below.
    moveTo(snow);
    test::spinFor(200);
    EXPECT_NE(windowUnderPointer(conn, snow.x(), snow.y()), overlayTop);
    // Control held over snow: the overlay takes the pointer; a Control drag makes and rolls a ball.
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
    EXPECT_TRUE(waitUntil([&] { return windowUnderPointer(conn, snow.x(), snow.y()) == overlayTop; }));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    test::spinFor(100);
    for (int i = 1; i <= 20; ++i)
        moveTo(snow + QPoint(8 * i, 0));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    test::spinFor(100);
    ASSERT_EQ(scene.balls().all().size(), 1u);
    const BallPtr ball = scene.balls().all().front();
    EXPECT_FALSE(ball->lump);
    EXPECT_GT(ball->r, 7) << "it rolled up the snow it was dragged through";

    // It comes to rest; a double click on it bursts it.
    ASSERT_TRUE(waitUntil([&] { return ball->supported() && ball->v.length() < 1; }));
    const QPoint onBall = root(ball->p.x(), ball->p.y());
    moveTo(onBall);
    EXPECT_TRUE(waitUntil([&] { return windowUnderPointer(conn, onBall.x(), onBall.y()) == overlayTop; }))
        << "the overlay takes the pointer over a ball";
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                         QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([&] { return scene.balls().all().empty(); }));
    EXPECT_TRUE(waitUntil([&] { return windowUnderPointer(conn, onBall.x(), onBall.y()) != overlayTop; }))
        << "nothing to grab any more";

    // Alt held while the pointer moves through snow picks up a heap without a click (the window
    // manager may keep Alt clicks for itself).
    const QPoint start = root(drift->x0 + 400, drift->y + 4);
    moveTo(start);
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("alt")}));
    for (int i = 1; i <= 15 && !scene.pointer().held(); ++i)
        moveTo(start + QPoint(3 * i, 0));
    const BallPtr heap = scene.pointer().held();
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}));
    ASSERT_TRUE(heap);
    EXPECT_TRUE(heap->lump);
    EXPECT_TRUE(waitUntil([&] { return !scene.pointer().held(); })) << "releasing the key lets go";
    o.close();
}

TEST_F(OverlayDesktopTest, ScreenSaverSleepsTheSnowUntilTheUserIsBack) {
    DesktopShell d(home, std::make_unique<X11ScreenSaver>());
    ASSERT_EQ(d.delegate->overlays().list().size(), 1u);
    Overlay& o = *d.delegate->overlays().list().front();
    ASSERT_TRUE(waitUntil([&] { return o.isVisible() && !o.isPaused(); }));

    ASSERT_EQ(QProcess::execute(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("activate")}),
              0);
    EXPECT_TRUE(waitUntil([&] { return d.delegate->screenSaver().on() && o.isPaused(); }))
        << "the server's screen saver stops the snow";

    ASSERT_EQ(QProcess::execute(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("reset")}), 0);
    EXPECT_TRUE(waitUntil([&] { return !d.delegate->screenSaver().on() && !o.isPaused(); }))
        << "the snow comes back";
}

TEST_F(OverlayDesktopTest, WorkspaceSwitchesKeepOneOverlayPerWorkspace) {
    const auto switchTo = [](int desktop) {
        return QProcess::execute(QStringLiteral("wmctrl"),
                                 {QStringLiteral("-s"), QString::number(desktop)}) == 0;
    };
    ASSERT_TRUE(switchTo(0));
    DesktopShell d(home, std::make_unique<FakeScreenSaver>(), 4);
    const auto desktops = [&] {
        std::vector<std::uint32_t> out;
        for (const auto& o : d.delegate->overlays().list())
            out.push_back(static_cast<SnowOverlay&>(*o).desktop().value_or(99));
        return out;
    };
    ASSERT_EQ(desktops(), (std::vector<std::uint32_t>{0}));

    // The main timer gives a newly visited workspace its overlay; going back adds none.
    ASSERT_TRUE(switchTo(1));
    EXPECT_TRUE(waitUntil([&] {
        return desktops() == std::vector<std::uint32_t>{0, 1};
    })) << desktops().size();
    ASSERT_TRUE(switchTo(0));
    test::spinFor(1200);
    EXPECT_EQ(desktops(), (std::vector<std::uint32_t>{0, 1}));
    Overlay& first = *d.delegate->overlays().list().front();
    EXPECT_TRUE(first.isOnActiveSpace());
    EXPECT_TRUE(waitUntil([&] { return d.delegate->overlays().list().back()->isPaused(); }))
        << "the overlay of the workspace left behind sleeps";
}

} // namespace
