/*
 * Exercises the welcome guide on a real X11 desktop. A snow overlay runs across the primary
 * screen, xdotool drives the pointer and keys, and window pixels are read back from the X server.
 * The suite installs the desktop once. SetUp builds the overlay and routes the fake shell's
 * prefill and flurry calls to the overlay's scene, so the guide's requests land on real snow. A
 * last test runs the whole shell in a scratch home and checks the first-run order: main window
 * first, the guide after the scheduler passes 1.4 s, and the main window active again once the
 * guide is finished.
 */
#include "desktop/Desktop.h"
#include "desktop/Screens.h"
#include "foundation/Settings.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/Xcb.h"
#include "scene/Lesson.h"
#include "scene/SceneCommand.h"
#include "scene/SnowSceneAccess.h"
#include "shell/DesktopSceneServices.h"
#include "shell/QtScheduler.h"
#include "shell/ShellFixture.h"
#include "shell/x11/SnowOverlay.h"
#include "support/EventLoop.h"
#include "ui/QtUserInterface.h"
#include "ui/UiFixture.h"
#include "ui/VeltaModel.h"
#include "ui/guide/GuideView.h"
#include "ui/guide/WelcomeWindow.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/K.h"
#include "ui/kit/Symbol.h"

#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

bool xdotool(const QStringList& arguments) {
    // Exit status 0 means success. A missing program or a crash also gives false.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// How many pixels of `area` of window `w`'s own contents have exactly the colour `colour`.
int pixelsOf(const QWidget& w, const QRect& area, const QColor& colour) {
    // Pixels are read over Qt's own connection. It returns -1 when there is no image or the depth
    // is below 24, so a check for 0 fails instead of passing on an empty read.
    xcb_connection_t* c = xcb::qtConnection();
    const xcb::Request<xcb_get_image_reply> image(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(w.winId()),
                         static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                         static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()),
                         ~0u));
    if (!image || image->depth < 24) return -1;
    const auto* data = xcb_get_image_data(image.get());
    // Each pixel is read as 4 bytes in blue, green, red order. For example, colour (10, 20, 30)
    // matches the bytes 30, 20, 10 and then a fourth byte that is ignored.
    const int n = xcb_get_image_data_length(image.get()) / 4;
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (data[4 * i + 2] == colour.red() && data[4 * i + 1] == colour.green() &&
            data[4 * i] == colour.blue())
            ++count;
    return count;
}

// The guide on the test desktop over a running snow overlay, whose scene the shell's lesson calls reach.
class GuideDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // When the desktop cannot be opened, nothing is installed and the tests run without its
        // sources.
        if (auto sources = X11Desktop::open()) Desktop::install(std::move(*sources));
    }
    UiFakes f;
    QtScheduler scheduler;
    VeltaModel m{f.services(), f.finder()};
    // Without a primary screen the default Screen is used.
    Screen screen = Screens::primary().value_or(Screen{});
    std::unique_ptr<SnowOverlay> overlay;
    WelcomeWindow welcome{m, scheduler};

    void SetUp() override {
        // Snowfall is turned off so that the only snow in the scene is the snow the tests ask for.
        Settings::shared().setSnowfall(false);
        Settings::shared().setSweep(false); // the bare pointer would brush the snow away
        // The overlay is made opaque and brought to the front, and the test waits until it is
        // mapped. A failed wait aborts SetUp, so the test body does not run.
        overlay = std::make_unique<SnowOverlay>(screen, layerMode(0), desktopSceneServices());
        overlay->setAlpha(1);
        overlay->orderFront();
        ASSERT_TRUE(waitUntil([&] { return overlay->isVisible(); }));
        // prefill returns whatever the scene answers to the command, so the guide sees whether a
        // drift was laid.
        f.shell.prefill = [this](int window) { return overlay->scene().send(command::Prefill{window}); };
        f.shell.flurry = [this](int window) { overlay->scene().send(command::Flurry{window}); };
    }
    void TearDown() override {
        // The guide's window, if any, is closed before the overlay.
        if (welcome.window()) welcome.window()->close();
        overlay->close();
    }
    SurfacePtr drift() {
        SnowSceneAccess scene{overlay->scene()};
        // The drift is found by the welcome window's X id. The result is null until the scene has
        // laid one there.
        return scene.drifts().find(DriftKey::ofWindow(static_cast<std::uint32_t>(welcome.window()->winId())));
    }
    // Scene points to root pixels (one display at the origin).
    QPoint root(double x, double y) const {
        // Scene y grows upward from the bottom and root y grows downward from the top. For
        // example, on a 1080-pixel-high screen, scene y 1000 becomes root y 80. Fractions are
        // truncated.
        return {static_cast<int>(x), static_cast<int>(screen.frame.height() - y)};
    }
};

TEST_F(GuideDesktopTest, TheGuidesWindowGetsADriftAndAControlDragOnItTicksTheSnowball) {
    welcome.show(false, 2, [] {});
    ASSERT_TRUE(waitUntil([&] { return welcome.isOpen(); }));
    // The scene learns of the window from the window list; the guide asks until it has.
    ASSERT_TRUE(waitUntil(
        [&] {
            const SurfacePtr d = drift();
            return d && *std::ranges::max_element(d->heights()) > 5;
        },
        10000))
        << "snow lies on the guide's window";
    const SurfacePtr d = drift();
    // The drift is on the window's top edge, its frame's title bar included.
    const QRect frame = welcome.window()->frameGeometry();
    // The drift stays within the frame's horizontal span, covers more than 90% of its width, and
    // its y, flipped to root space, lies within 4 pixels of the frame's top.
    EXPECT_GE(d->x0, frame.left());
    EXPECT_LE(d->x0 + d->width(), frame.right() + 1);
    EXPECT_GT(d->width(), frame.width() * 0.9);
    EXPECT_NEAR(screen.frame.height() - d->y, frame.top(), 4);

    // The drag starts 200 units into the drift and 4 units above its y, converted to root pixels.
    const QPoint start = root(d->x0 + 200, d->y + 4);
    const auto moveTo = [&](QPoint p) {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}));
        // Each move is followed by 60 ms of event processing so that the overlay sees it before
        // the next one.
        spinFor(60);
    };
    moveTo(start);
    // Ctrl is held for 200 ms before the button goes down. The drag is then 15 steps of 8 pixels,
    // 120 pixels to the right in all.
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
    spinFor(200);
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int i = 1; i <= 15; ++i)
        moveTo(start + QPoint(8 * i, 0));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));

    GuideView& view = *welcome.view();
    // The lesson reaches the view through the scene. Then that lesson's tick must show the filled
    // checkmark.
    EXPECT_TRUE(waitUntil([&] { return view.done().contains(Lesson::ball); }));
    const auto tick = std::ranges::find(view.ticks(), Lesson::ball, [](const auto& t) { return t.first; });
    ASSERT_NE(tick, view.ticks().end());
    EXPECT_EQ(tick->second->symbol(), Symbol::checkmarkCircleFill);

    // More snow falls on the window.
    SnowSceneAccess scene{overlay->scene()};
    // The count is checked right after the click with no wait, so the click itself must add at
    // least 200 falling flakes.
    const int before = scene.flakes().fallingFlakes();
    view.moreSnowButton()->click();
    EXPECT_GE(scene.flakes().fallingFlakes(), before + 200);
}

TEST_F(GuideDesktopTest, TheHeaderSnowFallsOverAnIntactSky) {
    welcome.show(false, 0, [] {});
    ASSERT_TRUE(waitUntil([&] { return welcome.isOpen(); }));
    // Long enough for flakes to cross their own size many times over.
    spinFor(2500);
    // Counts pixels of exactly the background colour in the top 250 rows at the view's width. A
    // failed read gives -1, which also fails the check.
    EXPECT_EQ(pixelsOf(*welcome.window(), QRect(0, 0, GuideView::viewWidth, 250), K::bg), 0)
        << "the window's background shows through the header where the snow repainted it";
}

TEST(GuideFirstRun, TheGuideOpensAfterTheMainWindowAndHandsOverToIt) {
    // The shell's settings and defaults live in a scratch home, so the welcomed and guideSeen
    // flags start unset.
    useScratchProcessHome();
    LaterWindows windows;
    Shell s(1, std::make_unique<FakeSingleInstance>(), &windows);
    QtUserInterface ui(UiServices{s.settings, s.weather, s.news, s.updater, s.loginItem, s.wallpaper, s.agent,
                                  s.support, s.saver});
    windows.to = &ui;
    // The snow is paused before launch so that the guide's unpausing can be observed.
    s.settings.setPaused(true);
    s.launch();
    QWidget* main = ui.mainWindow().window();
    ASSERT_TRUE(main);
    EXPECT_TRUE(s.defaults.boolValue(QStringLiteral("welcomed")));
    // Scheduler time decides when the guide opens. It is still closed at 1.4 s and open by 1.5 s.
    s.scheduler->advance(1.4);
    EXPECT_FALSE(ui.welcomeIsOpen());
    s.scheduler->advance(0.1);
    ASSERT_TRUE(ui.welcomeIsOpen());
    QWidget* guide = ui.welcome().window();
    EXPECT_TRUE(waitUntil([&] { return guide->isActiveWindow(); })) << "in front of the main window";
    EXPECT_FALSE(s.settings.paused()) << "the guide teaches on falling snow";
    EXPECT_FALSE(s.delegate->pause().hidden());

    GuideView& view = *ui.welcome().view();
    // Next moves through the pages until page 5. The extra click after that finishes the guide,
    // closes its window and records guideSeen.
    while (view.page() < 5)
        view.nextButton()->click();
    view.nextButton()->click();
    EXPECT_EQ(ui.welcome().window(), nullptr);
    EXPECT_TRUE(s.defaults.boolValue(QStringLiteral("guideSeen")));
    EXPECT_TRUE(waitUntil([&] { return main->isVisible() && main->isActiveWindow(); }));
    // The main window is closed so that it does not outlive the test.
    main->close();
}

} // namespace
