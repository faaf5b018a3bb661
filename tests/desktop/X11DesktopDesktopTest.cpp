#include "desktop/Desktop.h"
#include "desktop/DockInfo.h"
#include "desktop/PointerInput.h"
#include "desktop/Screens.h"
#include "desktop/SpaceInfo.h"
#include "desktop/WindowTracker.h"
#include "foundation/Clock.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/Xcb.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace flurrin {
namespace {

// Runs a tool of the test desktop (xdotool, wmctrl) with an argument list; true when it exited 0.
bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Polls `condition` every 20 ms for up to `seconds`.
bool waitFor(const std::function<bool()>& condition, double seconds = 5) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// The test's own connection: creates and edits windows as another application would.
class Client {
public:
    Client() {
        conn_ = xcb_connect(nullptr, nullptr);
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
    }
    ~Client() {
        for (xcb_window_t w : windows_)
            xcb_destroy_window(conn_, w);
        xcb_flush(conn_);
        xcb_disconnect(conn_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool ok() const { return conn_ && !xcb_connection_has_error(conn_); }

    xcb_atom_t atom(const char* name) { return xcb::atom(conn_, name); }

    // A window at a fixed position (the user asked for it, so the window manager keeps it).
    xcb_window_t create(const QRect& r, const char* type = nullptr) {
        const xcb_window_t w = xcb_generate_id(conn_);
        const std::uint32_t values[] = {screen_->white_pixel};
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, w, screen_->root, static_cast<std::int16_t>(r.x()),
                          static_cast<std::int16_t>(r.y()), static_cast<std::uint16_t>(r.width()),
                          static_cast<std::uint16_t>(r.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_size_hints_t hints{};
        xcb_icccm_size_hints_set_position(&hints, 1, r.x(), r.y());
        xcb_icccm_size_hints_set_size(&hints, 1, r.width(), r.height());
        xcb_icccm_set_wm_normal_hints(conn_, w, &hints);
        if (type) {
            const xcb_atom_t t = atom(type);
            xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                                32, 1, &t);
        }
        windows_.push_back(w);
        return w;
    }
    void map(xcb_window_t w) {
        xcb_map_window(conn_, w);
        xcb_flush(conn_);
    }
    void destroy(xcb_window_t w) {
        xcb_destroy_window(conn_, w);
        std::erase(windows_, w);
        xcb_flush(conn_);
    }
    void deleteRootProperty(const char* name) {
        xcb_delete_property(conn_, screen_->root, atom(name));
        xcb_flush(conn_);
    }
    void setProperty(xcb_window_t w, const char* name, xcb_atom_t type, std::uint8_t format,
                     std::uint32_t count, const void* data) {
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, atom(name), type, format, count, data);
        xcb_flush(conn_);
    }

private:
    xcb_connection_t* conn_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::vector<xcb_window_t> windows_;
};

class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto sources = X11Desktop::open();
        ASSERT_TRUE(sources) << "no X server: run inside scripts/xsession";
        scope_ = std::make_unique<DesktopScope>(*sources);
        ASSERT_TRUE(client.ok());
        run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("0")});
    }
    void TearDown() override {
        run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("shift"),
                                        QStringLiteral("alt"), QStringLiteral("ctrl")});
        run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        scope_.reset();
    }

    WindowTracker& tracker() { return WindowTracker::shared(); }
    std::optional<Win> listed(std::uint32_t id) {
        tracker().refresh(clock().media());
        for (const Win& w : tracker().windows())
            if (w.id == id) return w;
        return std::nullopt;
    }
    bool listedAt(std::uint32_t id, double x, double top) {
        const auto w = listed(id);
        return w && w->rect.x() == x && w->rect.y() + w->rect.height() == top;
    }
    static QString hex(std::uint32_t id) { return QStringLiteral("0x%1").arg(id, 0, 16); }

    Client client;
    std::unique_ptr<DesktopScope> scope_;
};

TEST_F(X11DesktopTest, TracksCreatedMovedAndClosedWindows) {
    const xcb_window_t w = client.create({300, 200, 400, 300});
    client.map(w);
    ASSERT_TRUE(waitFor([&] { return listed(w).has_value(); }));
    const Win first = *listed(w);
    // The frame (title bar included) is at least the client's size.
    EXPECT_GE(first.rect.width(), 400);
    EXPECT_GE(first.rect.height(), 300);

    ASSERT_TRUE(
        run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"),
                                        QString::number(w), QStringLiteral("100"), QStringLiteral("150")}));
    // Global y is measured up from the bottom of the 900 px screen.
    EXPECT_TRUE(waitFor([&] { return listedAt(w, 100, 900 - 150); }))
        << listed(w)->rect.x() << "," << listed(w)->rect.y();
    const auto generation = tracker().generation();
    EXPECT_TRUE(tracker().clients().contains(w));

    client.destroy(w);
    EXPECT_TRUE(waitFor([&] { return !listed(w); }));
    EXPECT_GT(tracker().generation(), generation);
    EXPECT_FALSE(tracker().clients().contains(w));
}

TEST_F(X11DesktopTest, OtherDesktopsAndFullScreen) {
    const xcb_window_t w = client.create({200, 200, 400, 300});
    const xcb_window_t other = client.create({700, 200, 300, 200});
    client.map(w);
    client.map(other);
    ASSERT_TRUE(waitFor([&] { return listed(w) && listed(other); }));
    const auto screens = Screens::list();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(SpaceInfo::orderedSpaces(&screens[0]), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(SpaceInfo::spaceID(w, &screens[0]), 0);

    ASSERT_TRUE(run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), hex(w),
                                               QStringLiteral("-t"), QStringLiteral("2")}));
    EXPECT_TRUE(waitFor([&] { return !listed(w); }));
    EXPECT_EQ(SpaceInfo::spaceID(w, &screens[0]), 2);

    ASSERT_TRUE(run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), hex(other),
                                               QStringLiteral("-b"), QStringLiteral("add,fullscreen")}));
    // A full-screen window covers the screen: no drift on it, and its desktop is a full-screen Space.
    EXPECT_TRUE(waitFor([&] { return !listed(other); }));
    EXPECT_TRUE(waitFor([&] { return SpaceInfo::isFullScreenSpace(other, &screens[0]) == true; }));
    EXPECT_EQ(SpaceInfo::isFullScreenSpace(w, &screens[0]), false);
}

TEST_F(X11DesktopTest, DockWithBottomStrut) {
    const xcb_window_t dock = client.create({0, 860, 1440, 40}, "_NET_WM_WINDOW_TYPE_DOCK");
    const std::uint32_t strut[12] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1439};
    client.setProperty(dock, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, 32, 12, strut);
    client.map(dock);
    double now = 100;
    EXPECT_TRUE(waitFor([&] {
        now += 2; // past the cache period each time
        return DockInfo::current(now) == QRectF(0, 0, 1440, 40);
    }));
    EXPECT_TRUE(waitFor([&] { return Screens::list().front().visibleFrame == QRectF(0, 40, 1440, 860); }))
        << Screens::list().front().visibleFrame.height();
    EXPECT_FALSE(listed(dock)); // a dock is no window to settle on

    client.destroy(dock);
    EXPECT_TRUE(waitFor([&] {
        now += 2;
        return !DockInfo::current(now);
    }));
}

TEST_F(X11DesktopTest, PointerPositionButtonsAndModifiers) {
    const auto state = [](auto read) { return [read] { return read(); }; };
    ASSERT_TRUE(run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200")}));
    EXPECT_TRUE(waitFor(state([] { return PointerInput::mouseLocation() == QPointF(300, 700); })));

    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("shift")}));
    EXPECT_TRUE(waitFor([] { return PointerInput::flags().has(Modifier::shift); }));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("shift")}));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("alt")}));
    EXPECT_TRUE(waitFor([] {
        return PointerInput::flags().has(Modifier::option) && !PointerInput::flags().has(Modifier::shift);
    }));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("alt")}));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl")}));
    EXPECT_TRUE(waitFor([] { return PointerInput::flags().has(Modifier::control); }));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    EXPECT_TRUE(waitFor([] { return PointerInput::flags() == ModifierFlags{}; }));

    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")}));
    EXPECT_TRUE(waitFor([] { return PointerInput::pressedMouseButtons() == MouseButton::primary; }));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(waitFor([] { return PointerInput::pressedMouseButtons() == 0; }));
}

TEST_F(X11DesktopTest, MalformedPropertiesAndVanishingWindows) {
    const xcb_window_t w = client.create({200, 200, 400, 300});
    // A pid of the wrong type, a class without its terminator, an opacity of the wrong format.
    client.setProperty(w, "_NET_WM_PID", XCB_ATOM_STRING, 8, 4, "1234");
    client.setProperty(w, "WM_CLASS", XCB_ATOM_STRING, 8, 5, "xterm");
    const std::uint8_t opacity[2] = {1, 2};
    client.setProperty(w, "_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL, 8, 2, opacity);
    client.map(w);
    ASSERT_TRUE(waitFor([&] { return listed(w).has_value(); }));

    // Windows that come and go between polls leave nothing behind.
    for (int i = 0; i < 20; ++i) {
        const xcb_window_t brief = client.create({100 + i, 100, 200, 100});
        client.map(brief);
        tracker().refresh(clock().media() + 1 + i);
        client.destroy(brief);
    }
    EXPECT_TRUE(waitFor([&] {
        tracker().refresh(clock().media() + 100);
        return tracker().windows().size() == 1 && tracker().windows()[0].id == w;
    }));
}

TEST_F(X11DesktopTest, ClientListWithdrawnByTheWindowManager) {
    const xcb_window_t w = client.create({200, 200, 400, 300});
    client.map(w);
    ASSERT_TRUE(waitFor([&] { return listed(w).has_value(); }));
    const auto generation = tracker().generation();

    // As under a window manager without EWMH: no list to read. The last state stays.
    client.deleteRootProperty("_NET_CLIENT_LIST_STACKING");
    EXPECT_TRUE(waitFor([&] { return !Desktop::sources().windows->windows({}).has_value(); }));
    const double withdrawn = clock().media();
    ASSERT_TRUE(waitFor([&] { return listed(w) && tracker().lastPoll() > withdrawn; }));
    EXPECT_EQ(tracker().generation(), generation);

    // The window manager publishes the list again with the next window.
    const xcb_window_t next = client.create({700, 200, 300, 200});
    client.map(next);
    EXPECT_TRUE(waitFor([&] { return listed(next).has_value(); }));
}

TEST_F(X11DesktopTest, XtermAndXlogoAreListed) {
    QProcess xlogo;
    xlogo.start(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), QStringLiteral("200x150+400+300")});
    ASSERT_TRUE(xlogo.waitForStarted());
    QProcess xterm;
    xterm.start(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("60x10+50+50")});
    ASSERT_TRUE(xterm.waitForStarted());
    // xlogo asked for its frame at (400, 300) from the top-left: its top edge is 600 up from the bottom.
    EXPECT_TRUE(waitFor(
        [&] {
            tracker().refresh(clock().media());
            const auto& all = tracker().windows();
            return all.size() == 2 && std::ranges::any_of(all, [](const Win& w) {
                       return w.rect.x() == 400 && w.rect.y() + w.rect.height() == 600;
                   });
        },
        10));
    xterm.kill();
    xlogo.kill();
    xterm.waitForFinished();
    xlogo.waitForFinished();
    EXPECT_TRUE(waitFor([&] {
        tracker().refresh(clock().media());
        return tracker().windows().empty();
    }));
}

} // namespace
} // namespace flurrin
