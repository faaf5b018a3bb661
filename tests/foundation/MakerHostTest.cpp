#include "foundation/MakerHost.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

TEST(MakerHost, OnlyAnHttpRootReplacesTheMakersHost) {
    const struct {
        const char* given;
        const char* root; // empty: refused
    } cases[] = {
        {"https://127.0.0.1:9", "https://127.0.0.1:9"},
        {"http://localhost:8080/", "http://localhost:8080"},
        {"https://staging.example/flurrin//", "https://staging.example/flurrin"},
        {"file:///etc", ""},
        {"https://", ""},
        {"https://host/?q=1", ""},
        {"https://host/#top", ""},
        {"not a url", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makerHostRoot(QString::fromUtf8(c.given)), QString::fromUtf8(c.root)) << c.given;
}

} // namespace
} // namespace flurrin
