#include "platform/x11/X11Connection.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace flurrin {
namespace {

// A property reply as the server would send it: the header followed by `bytes` of value.
std::vector<std::uint8_t> reply(xcb_atom_t type, std::uint8_t format, const void* value,
                                std::uint32_t bytes) {
    std::vector<std::uint8_t> buffer(sizeof(xcb_get_property_reply_t) + bytes);
    xcb_get_property_reply_t header{};
    header.response_type = 1;
    header.format = format;
    header.type = type;
    header.length = (bytes + 3) / 4;
    header.value_len = format ? bytes / (format / 8) : 0;
    std::memcpy(buffer.data(), &header, sizeof header);
    if (bytes) std::memcpy(buffer.data() + sizeof header, value, bytes);
    return buffer;
}

xcb_get_property_reply_t* asReply(std::vector<std::uint8_t>& b) {
    return reinterpret_cast<xcb_get_property_reply_t*>(b.data());
}

TEST(X11PropertyTest, ReadsWellFormedCardinals) {
    const std::uint32_t values[4] = {1, 2, 3, 4};
    auto r = reply(XCB_ATOM_CARDINAL, 32, values, sizeof values);
    EXPECT_EQ(X11Connection::cardinals(asReply(r), XCB_ATOM_CARDINAL, 4),
              (std::vector<std::uint32_t>{1, 2, 3, 4}));
    auto empty = reply(XCB_ATOM_ATOM, 32, nullptr, 0);
    EXPECT_EQ(X11Connection::cardinals(asReply(empty), XCB_ATOM_ATOM, 0), std::vector<std::uint32_t>{});
}

TEST(X11PropertyTest, RejectsMalformedValues) {
    const std::uint32_t values[2] = {1, 2};
    auto wrongType = reply(XCB_ATOM_STRING, 32, values, sizeof values);
    auto wrongFormat = reply(XCB_ATOM_CARDINAL, 8, values, sizeof values);
    auto tooShort = reply(XCB_ATOM_CARDINAL, 32, values, sizeof values);
    EXPECT_EQ(X11Connection::cardinals(asReply(wrongType), XCB_ATOM_CARDINAL, 1), std::nullopt);
    EXPECT_EQ(X11Connection::cardinals(asReply(wrongFormat), XCB_ATOM_CARDINAL, 1), std::nullopt);
    EXPECT_EQ(X11Connection::cardinals(asReply(tooShort), XCB_ATOM_CARDINAL, 4), std::nullopt);
    EXPECT_EQ(X11Connection::cardinals(nullptr, XCB_ATOM_CARDINAL, 0), std::nullopt);
}

} // namespace
} // namespace flurrin
