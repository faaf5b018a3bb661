#include "foundation/WebAddress.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses) {
    const struct {
        const char* text;
        bool web;
    } cases[] = {
        {"https://brisvane.ua/news?id=1", true},
        {"HTTP://localhost:8080/", true},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWebAddress(QUrl(QString::fromUtf8(c.text), QUrl::StrictMode)), c.web) << c.text;
}

} // namespace
} // namespace flurrin
