#include "platform/x11/Xcb.h"

#include <gtest/gtest.h>
#include <optional>
#include <xcb/xcbext.h>

namespace flurrin {
namespace {

// A connection of its own to the test desktop's display.
class XcbRequest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(xcb_connection_has_error(c)); }
    void TearDown() override { xcb_disconnect(c); }

    // Whatever reached the event queue so far, after a round trip: errors of requests nobody read
    // would land here.
    int queued() {
        xcb::Request<xcb_get_input_focus_reply> sync(c, xcb_get_input_focus(c));
        EXPECT_TRUE(sync);
        int n = 0;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            ++n;
            std::free(e);
        }
        return n;
    }
    static constexpr xcb_window_t noWindow = 0x3fffff; // no client made it

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
};

TEST_F(XcbRequest, TheReplyIsReadOnceWhenFirstAskedFor) {
    xcb::Request<xcb_get_geometry_reply> geometry(c, xcb_get_geometry(c, root));
    xcb::PropertyRequest missing = xcb::getProperty(c, root, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 16);
    ASSERT_TRUE(geometry);
    EXPECT_GT(geometry->width, 0);
    EXPECT_EQ(geometry.get(), geometry.get()) << "one reply, kept";
    EXPECT_FALSE(geometry.failed());
    ASSERT_TRUE(missing) << "a property the root lacks still answers";
    EXPECT_EQ(missing->type, XCB_ATOM_NONE);
}

TEST_F(XcbRequest, AFailedRequestGivesNoReplyAndLeavesNoErrorBehind) {
    xcb::Request<xcb_get_geometry_reply> gone(c, xcb_get_geometry(c, noWindow));
    EXPECT_FALSE(gone);
    EXPECT_TRUE(gone.failed());
    EXPECT_EQ(queued(), 0);
}

TEST_F(XcbRequest, RequestsNobodyReadAreDiscarded) {
    const xcb_get_geometry_cookie_t failing = xcb_get_geometry(c, noWindow);
    const xcb_get_geometry_cookie_t answered = xcb_get_geometry(c, root);
    {
        xcb::Request<xcb_get_geometry_reply> unread(c, failing);
        xcb::Request<xcb_get_geometry_reply> alsoUnread(c, answered);
    }
    EXPECT_EQ(queued(), 0) << "no error is left over";
    for (const unsigned int sequence : {failing.sequence, answered.sequence}) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        xcb_poll_for_reply(c, sequence, &reply, &error);
        EXPECT_EQ(reply, nullptr) << "no reply is left over";
        EXPECT_EQ(error, nullptr);
        std::free(reply);
        std::free(error);
    }

    // A request moved elsewhere is read there, and only there.
    std::optional<xcb::Request<xcb_get_geometry_reply>> moved;
    {
        xcb::Request<xcb_get_geometry_reply> first(c, xcb_get_geometry(c, root));
        moved.emplace(std::move(first));
    }
    ASSERT_TRUE(*moved);
    EXPECT_GT((*moved)->height, 0);
    EXPECT_EQ(queued(), 0);
}

} // namespace
} // namespace flurrin
