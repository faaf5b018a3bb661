#include "services/update/UpdateVersion.h"

#include <gtest/gtest.h>

using namespace flurrin;

namespace {

struct Comparison {
    const char* a;
    const char* b;
    int expected;
};

TEST(UpdateVersion, ComparesPieceByPiece) {
    const Comparison cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"1.2", "1.2.0", 0}, {"1.2b", "1.0", 0},
        {"1.2", "1.2", 0},  {"2", "1.99.99", 1}, {"1..2", "1.2", 0},  {"", "0", 0},
        {"1.0.1", "1", 1},  {"+3", "3", 0},      {"-1", "0", -1},     {"99999999999999999999", "0", 0},
    };
    for (const Comparison& c : cases)
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " vs " << c.b;
}

TEST(UpdateVersion, OnlyDigitsAndDotsAreUsableInNames) {
    for (const char* good : {"1", "1.2", "1.2.10", "1.2.3.4", "123456789.0"})
        EXPECT_TRUE(isPlainVersion(QString::fromLatin1(good))) << good;
    for (const char* bad :
         {"", "1.", ".1", "1..2", "1.2.3.4.5", "1.2b", "../1", "1/2", "1 2", "-1", "1234567890", "１.２"})
        EXPECT_FALSE(isPlainVersion(QString::fromUtf8(bad))) << bad;
}

} // namespace
