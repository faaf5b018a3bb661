#include "foundation/ConfigQuoting.h"

#include <gtest/gtest.h>

using namespace flurrin;

namespace {

const QString awkwardPaths[] = {
    QStringLiteral("/opt/flurrin/bin/flurrin"),
    QStringLiteral("/home/a b/My Apps/flurrin"),
    QStringLiteral("/home/o'brien/\"x\"/flurrin"),
    QStringLiteral("/tmp/100%/$HOME/`id`/a\\b;c&d|e*f?g#h(i)j~k<l>m"),
    QStringLiteral("/home/юзер/Програми/flurrin"),
};

TEST(ConfigQuoting, ShellWordRoundTripsEveryPath) {
    for (const QString& path : awkwardPaths) {
        const auto quoted = shellQuoted(path);
        ASSERT_TRUE(quoted) << path.toStdString();
        EXPECT_EQ(firstShellWord(*quoted + QStringLiteral(" --root")), path) << quoted->toStdString();
    }
    EXPECT_EQ(shellQuoted(QStringLiteral("/a b/it's")), QStringLiteral("'/a b/it'\\''s'"));
}

TEST(ConfigQuoting, FirstShellWordReadsQuotesAndEscapes) {
    const struct {
        const char* line;
        std::optional<QString> word;
    } cases[] = {
        {"maze -root", QStringLiteral("maze")},
        {"  \"/a b/c\\\"d\" -x", QStringLiteral("/a b/c\"d")},
        {"/a\\ b/c", QStringLiteral("/a b/c")},
        {"'/a b'\"/c\"d", QStringLiteral("/a b/cd")},
        {"'open", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstShellWord(QString::fromUtf8(c.line)), c.word) << c.line;
}

TEST(ConfigQuoting, DesktopExecQuotesReservedCharactersAndDoublesPercent) {
    const struct {
        QString path;
        QString value;
    } cases[] = {
        {QStringLiteral("/usr/bin/flurrin"), QStringLiteral("/usr/bin/flurrin")},
        {QStringLiteral("/opt/My Apps/flurrin"), QStringLiteral("\"/opt/My Apps/flurrin\"")},
        {QStringLiteral("/opt/100%/flurrin"), QStringLiteral("/opt/100%%/flurrin")},
        // Inside the quotes: \" \` \$ \\; then the key file doubles every backslash.
        {QStringLiteral("/o'b/\"q\"/$x/`y`/a\\b"),
         QStringLiteral("\"/o'b/\\\\\"q\\\\\"/\\\\$x/\\\\`y\\\\`/a\\\\\\\\b\"")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopExecValue(c.path), c.value) << c.path.toStdString();
}

TEST(ConfigQuoting, ControlCharactersAreRefused) {
    for (const QString& path : {QStringLiteral("/a\nb"), QStringLiteral("/a\rb"), QStringLiteral("/a\tb"),
                                QString(QStringLiteral("/a") + QChar(0x7f))}) {
        EXPECT_FALSE(shellQuoted(path));
        EXPECT_FALSE(desktopExecValue(path));
        EXPECT_FALSE(unitFileWord(path, false));
    }
}

TEST(ConfigQuoting, UnitFileWordsAreQuotedAndEscaped) {
    const struct {
        const char* value;
        bool expands;
        std::optional<QString> expected;
    } rows[] = {
        {"/opt/my app/flurrin", true, QStringLiteral("\"/opt/my app/flurrin\"")},
        {"/a\"b\\c%d$e", true, QStringLiteral("\"/a\\\"b\\\\c%%d$$e\"")},
        {"DISPLAY=:0$1", false, QStringLiteral("\"DISPLAY=:0$1\"")},
        {"/bad\nExecStartPre=/bin/rm", true, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(unitFileWord(QString::fromUtf8(row.value), row.expands), row.expected) << row.value;
}

} // namespace
