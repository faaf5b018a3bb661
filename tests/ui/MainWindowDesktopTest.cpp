/*
 * Runs MainWindow on a real X11 desktop: it asks the window manager, through the xcb connection Qt
 * already holds, which windows it manages and which skip the task bar, and it resizes or moves the
 * window with xdotool as a user would. The window is made lazily by `show()`, survives being
 * closed, and gets a fresh MainView each time it is shown again. Its frame is stored in settings
 * for the next run. The last test wires a real Shell to QtUserInterface and opens the window from
 * the shell's menu.
 */
#include "foundation/Lang.h"
#include "platform/x11/Xcb.h"
#include "shell/ShellFixture.h"
#include "support/EventLoop.h"
#include "ui/MainView.h"
#include "ui/MainWindow.h"
#include "ui/QtUserInterface.h"
#include "ui/TopBar.h"
#include "ui/UiFixture.h"
#include "ui/kit/K.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Reads up to 1024 32-bit units of an X property. It returns an empty list when the property is
// missing or is not in 32-bit format. The value length is in bytes, hence the division by 4.
std::vector<std::uint32_t> cardinals(xcb_window_t w, const char* property) {
    xcb_connection_t* c = xcb::qtConnection();
    const xcb::PropertyRequest r =
        xcb::getProperty(c, w, xcb::atom(c, property), XCB_GET_PROPERTY_TYPE_ANY, 1024);
    if (!r || r->format != 32) return {};
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    return {v, v + xcb_get_property_value_length(r.get()) / 4};
}

// The window manager lists it among the client windows (the task bar shows those that do not ask to
// be skipped).
bool managed(const QWidget& w) {
    // The widget's window id is narrowed to 32 bits, the width of X window ids, so it compares
    // with the client list entries.
    const auto clients = cardinals(xcb::root(), "_NET_CLIENT_LIST");
    return std::ranges::find(clients, static_cast<std::uint32_t>(w.winId())) != clients.end();
}

bool skipsTaskBar(const QWidget& w) {
    const auto states = cardinals(static_cast<xcb_window_t>(w.winId()), "_NET_WM_STATE");
    return std::ranges::find(states, xcb::atom(xcb::qtConnection(), "_NET_WM_STATE_SKIP_TASKBAR")) !=
           states.end();
}

// `QProcess::execute` blocks until xdotool exits; the window manager may still apply the change
// later, so callers wait afterwards.
void xdotool(const QStringList& arguments) {
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

class MainWindowDesktopTest : public ::testing::Test {
protected:
    UiFakes f;
    std::unique_ptr<MainWindow> main = std::make_unique<MainWindow>(f.services(), f.finder());

    // MainWindow builds widgets, which need a QApplication and not just a core application.
    void SetUp() override { ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance())); }
    // A window is closed only if one was ever made, so windows do not pile up across tests.
    void TearDown() override {
        if (main->window()) main->window()->close();
    }
    QWidget& window() { return *main->window(); }
    // "Shown" needs both Qt's view and the window manager's client list, since mapping and being
    // managed happen at different moments.
    bool shown() { return window().isVisible() && managed(window()); }
};

// `refresh()` updates the model but must not create a window; the window appears only on `show()`.
TEST_F(MainWindowDesktopTest, RefreshMakesNoWindow) {
    f.settings.setPaused(true);
    main->refresh();
    EXPECT_FALSE(main->model().snowing());
    EXPECT_EQ(main->window(), nullptr);
}

// The first window is 820 × 780 and centred. The vertical tolerance (40) is wider than the
// horizontal one (12) because the window manager's frame sits outside the window.
TEST_F(MainWindowDesktopTest, TheFirstWindowIsCentredAtItsIdealSizeAndNeverSmallerThanItsMinimum) {
    main->show();
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    EXPECT_EQ(window().size(), QSize(820, 780));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame the window manager adds is on the window's outside: the window stays near the centre.
    EXPECT_LE(std::abs(window().geometry().center().x() - screen.center().x()), 12);
    EXPECT_LE(std::abs(window().geometry().center().y() - screen.center().y()), 40);
    EXPECT_FALSE(skipsTaskBar(window())) << "the task bar shows it while it is open";
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Flurrin"));

    // The user drags it smaller through the window manager: it stops at the minimum.
    xdotool({QStringLiteral("windowsize"), QString::number(window().winId()), QStringLiteral("500"),
             QStringLiteral("400")});
    // Gives the window manager 300 ms to apply the resize. The window must hold at least 760 × 600
    // against the requested 500 × 400.
    spinFor(300);
    EXPECT_GE(window().width(), 760);
    EXPECT_GE(window().height(), 600);
}

// Closing takes the window off the client list but keeps the same top-level widget and its
// geometry. Showing it again builds a new view, whose `wallShown` starts at 11 instead of the 40
// set on the old one. The old view is deleted later, which the QPointer detects.
TEST_F(MainWindowDesktopTest, CloseAndShowAgainKeepTheWindowAndItsFrameWithAFreshView) {
    main->show();
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    const QWidget* first = main->window();
    const QPointer<MainView> firstView = main->view();
    firstView->state().wallShown = 40;
    xdotool({QStringLiteral("windowmove"), QString::number(window().winId()), QStringLiteral("120"),
             QStringLiteral("90")});
    // Waits until the move has been applied, then spins a little more so later configure events
    // settle before the frame is recorded.
    ASSERT_TRUE(waitUntil([&] { return window().pos().x() < 200; }));
    spinFor(200);
    const QRect frame = window().geometry();

    window().close();
    ASSERT_TRUE(waitUntil([&] { return !managed(window()); })) << "it leaves the task bar";
    main->show();
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    EXPECT_EQ(main->window(), first) << "the same window";
    EXPECT_NE(main->view(), firstView.data());
    EXPECT_EQ(main->view()->state().wallShown, 11) << "a fresh view";
    EXPECT_TRUE(waitUntil([&] { return !firstView; })) << "the old view is gone";
    EXPECT_EQ(window().geometry(), frame);
}

// Grabs the window from the screen after about 1.5 s of snow. It scans the header's sky from two
// rows below the bar to 100 rows below it, leaving out the right 20 columns. No pixel there may
// match the window background to within 1 per channel.
TEST_F(MainWindowDesktopTest, TheFallingSnowLeavesTheSkyWhole) {
    main->show();
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    spinFor(1500); // some forty frames of snow
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(window().winId())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    // The header's sky, above the hills: every pixel is the night gradient, a flake or a control, never
    // the window's background showing through a repaint that left the sky out.
    int holes = 0;
    for (int y = TopBar::barHeight + 2; y < TopBar::barHeight + 100; ++y)
        for (int x = 0; x < shot.width() - 20; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - K::bg.red()) <= 1 && std::abs(c.green() - K::bg.green()) <= 1 &&
                std::abs(c.blue() - K::bg.blue()) <= 1)
                ++holes;
        }
    EXPECT_EQ(holes, 0);
}

// `show()` on a minimised window must restore it and keep the same view, not build a new one.
TEST_F(MainWindowDesktopTest, ShowFrontsAMinimisedWindowWithItsContent) {
    main->show();
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    const MainView* view = main->view();
    window().showMinimized();
    ASSERT_TRUE(waitUntil([&] { return window().isMinimized(); }));
    main->show();
    EXPECT_TRUE(waitUntil([&] { return !window().isMinimized(); }));
    EXPECT_EQ(main->view(), view);
}

// Closing writes the frame under `mainWindowFrame`. A second MainWindow on the same fake settings
// must open at exactly that geometry.
TEST_F(MainWindowDesktopTest, TheFrameIsKeptInTheSettingsForTheNextRun) {
    main->show();
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    window().resize(900, 700);
    window().move(60, 40);
    ASSERT_TRUE(waitUntil([&] { return window().size() == QSize(900, 700); }));
    spinFor(300);
    const QRect frame = window().geometry();
    window().close();
    EXPECT_FALSE(f.settings.value(SettingKeys::mainWindowFrame).isEmpty());

    MainWindow next(f.services(), f.finder());
    next.show();
    ASSERT_TRUE(waitUntil([&] { return next.window()->isVisible() && managed(*next.window()); }));
    spinFor(200);
    EXPECT_EQ(next.window()->geometry(), frame);
    next.window()->close();
}

TEST(MainWindowFromTheMenu, OpenFlurrinShowsTheWindowAndItsModelReachesTheShell) {
    // VELTA_NO_WINDOW=1 makes `launch()` open no window, which the check after launch confirms, so
    // the window can only come from the menu action.
    useScratchProcessHome();
    const EnvGuard noWindowAtLaunch("VELTA_NO_WINDOW", "1");
    LaterWindows windows;
    Shell s(1, std::make_unique<FakeSingleInstance>(), &windows);
    QtUserInterface ui(UiServices{s.settings, s.weather, s.news, s.updater, s.loginItem, s.wallpaper, s.agent,
                                  s.support, s.saver});
    // The windows object is pointed at the UI before launch, so the shell's window requests reach
    // the real interface.
    windows.to = &ui;
    s.launch();
    ASSERT_EQ(ui.mainWindow().window(), nullptr);

    QMenu menu;
    s.delegate->menu().fill(menu, false);
    QAction* open = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == L(u"Відкрити Flurrin…")) open = a;
    ASSERT_TRUE(open);
    open->trigger();
    QWidget* window = ui.mainWindow().window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(waitUntil([&] { return window->isVisible() && managed(*window); }));

    // The window's pause switch goes through the running shell: the overlays fade out.
    ui.mainWindow().model().setSnowing(false);
    EXPECT_TRUE(s.settings.paused());
    EXPECT_TRUE(s.delegate->pause().hidden());
    window->close();
}

} // namespace
