#include "services/XScreenSaverFile.h"

#include <gtest/gtest.h>

using namespace flurrin;

namespace {

const QString ours = QStringLiteral("/home/u/.local/share/Flurrin/Flurrin.saver/bin/flurrin-saver");

// As xscreensaver's settings program writes it, shortened.
const QByteArray written = R"xss(# XScreenSaver Preferences File
# Written by xscreensaver-settings 6.06 for u on Mon Dec 14 10:00:00 2026.
# https://www.jwz.org/xscreensaver/

timeout:	0:10:00
cycle:		0:10:00
lock:		False
lockTimeout:	0:00:00
mode:		one
selected:	2

programs:								      \
				maze -root				    \n\
  GL:				superquadrics -root			    \n\
-				xmountains -b -M -Q -r			    \n\
  "Qix (solid)"  			qix -root -solid -segments 100	    \n\
- GL:				gears -root -count 3			    \n


pointerHysteresis:	10
)xss";

QString commandOf(const XScreenSaverFile& file, std::size_t i) {
    return file.programs().at(i).command;
}

TEST(XScreenSaverFile, ReadsTheProgramListWithFlagsVisualsAndNames) {
    const XScreenSaverFile file(written);
    const auto list = file.programs();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].command, QStringLiteral("maze -root"));
    EXPECT_EQ(list[1].command, QStringLiteral("superquadrics -root"))
        << "the visual is not part of the command";
    EXPECT_FALSE(list[2].enabled);
    EXPECT_EQ(list[3].name, QStringLiteral("Qix (solid)"));
    EXPECT_EQ(list[3].command, QStringLiteral("qix -root -solid -segments 100"));
    EXPECT_FALSE(list[4].enabled);
    EXPECT_EQ(list[4].command, QStringLiteral("gears -root -count 3"));
    EXPECT_EQ(file.value(u"MODE"), QStringLiteral("one")) << "keys compare without regard to case";
    EXPECT_EQ(file.timeoutSeconds(), 600);
    EXPECT_FALSE(file.selects(ours)) << "another program is selected";
}

TEST(XScreenSaverFile, TimeValues) {
    const struct {
        const char* text;
        std::optional<int> seconds;
    } cases[] = {
        {"0:10:00", 600},      {"0:00:59", 59},    {"1:30:00", 5400},         {"5:30", 330},
        {"10", 600},           {" 0:01:00 ", 60},  {"0:60:00", std::nullopt}, {"-5", std::nullopt},
        {"ten", std::nullopt}, {"", std::nullopt}, {"1:2:3:4", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XScreenSaverFile::parseTime(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

TEST(XScreenSaverFile, SelectingAddsOurEntryAtTheEndAndKeepsEveryOtherLine) {
    XScreenSaverFile file(written);
    ASSERT_TRUE(file.select(ours, QStringLiteral("Flurrin"), QStringLiteral("--root"), std::nullopt));
    EXPECT_TRUE(file.selects(ours));
    EXPECT_EQ(file.value(u"selected"), QStringLiteral("5"))
        << "the index in the user's list, after the five others";
    EXPECT_EQ(commandOf(file, 5), QStringLiteral("'") + ours + QStringLiteral("' --root"));
    EXPECT_EQ(file.programs().at(5).name, QStringLiteral("Flurrin"));
    EXPECT_EQ(commandOf(file, 3), QStringLiteral("qix -root -solid -segments 100"));
    EXPECT_FALSE(file.programs().at(4).enabled) << "other entries keep their flags";

    const QString text = QString::fromUtf8(file.text());
    for (const char* kept :
         {"# Written by xscreensaver-settings 6.06", "timeout:\t0:10:00", "lockTimeout:\t0:00:00",
          "pointerHysteresis:\t10", "- GL:\t\t\t\tgears -root -count 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(kept))) << kept;
    EXPECT_EQ(text.count(QStringLiteral("programs:")), 1);
    EXPECT_EQ(text.count(QStringLiteral("selected:")), 1);

    // Selecting again finds the entry by its path instead of adding another.
    ASSERT_TRUE(file.select(ours, QStringLiteral("Flurrin"), QStringLiteral("--root"), std::nullopt));
    EXPECT_EQ(file.programs().size(), 6u);
    EXPECT_EQ(file.value(u"selected"), QStringLiteral("5"));
}

TEST(XScreenSaverFile, SelectingCoversAMissingFileAMissingListAndADisabledEntry) {
    XScreenSaverFile empty{QByteArray()};
    ASSERT_TRUE(
        empty.select(ours, QStringLiteral("Flurrin"), QStringLiteral("--root"), QStringLiteral("0:10:00")));
    EXPECT_TRUE(empty.selects(ours));
    EXPECT_EQ(empty.value(u"selected"), QStringLiteral("0"));
    EXPECT_EQ(empty.value(u"mode"), QStringLiteral("one"));
    EXPECT_EQ(empty.timeoutSeconds(), 600);
    EXPECT_TRUE(XScreenSaverFile(empty.text()).selects(ours)) << "what was written reads back";

    XScreenSaverFile noList("timeout:\t0:05:00\nmode:\t\trandom\nlock:\tTrue");
    ASSERT_TRUE(noList.select(ours, QStringLiteral("Flurrin"), QStringLiteral("--root"), std::nullopt));
    EXPECT_EQ(noList.value(u"selected"), QStringLiteral("0"));
    EXPECT_EQ(noList.value(u"lock"), QStringLiteral("True"))
        << "a last line without a line feed is kept whole";
    EXPECT_EQ(noList.timeoutSeconds(), 300);

    const QByteArray disabled = "mode: random\nprograms: maze -root \\n\\\n- \"Flurrin\" '" + ours.toUtf8() +
                                "' --root \\n\\\n  qix -root\n";
    XScreenSaverFile file(disabled);
    ASSERT_EQ(file.programs().size(), 3u);
    EXPECT_FALSE(file.programs().at(1).enabled);
    ASSERT_TRUE(file.select(ours, QStringLiteral("Flurrin"), QStringLiteral("--root"), std::nullopt));
    EXPECT_EQ(file.programs().size(), 3u);
    EXPECT_TRUE(file.programs().at(1).enabled);
    EXPECT_EQ(file.value(u"selected"), QStringLiteral("1"));
    EXPECT_EQ(commandOf(file, 2), QStringLiteral("qix -root"));
}

// Files as xscreensaver's tools and editors leave them, each of which an edit once broke.
TEST(XScreenSaverFile, SelectingKeepsTheFilesOwnShape) {
    const QByteArray listLast = "timeout:\t0:10:00\nmode:\t\trandom\nprograms:\t\t\\\n\t\tmaze -root \\n\\\n";
    const QByteArray crlf = "timeout:\t0:10:00\r\nprograms:\t\t\\\r\n\t\tmaze -root \\n\\\r\n"
                            "\t\tqix -root\r\nmode:\t\trandom\r\nlock:\tTrue\r\n";
    // Latin-1 bytes in a comment and in another program's entry.
    const QByteArray latin1 = "# Caf\xe9 \xff\nprograms:\t\t\\\n\t\t\"Caf\xe9\" xmountains -b \\n\\\n"
                              "\t\tmaze -root\nmode: random\n";
    const struct {
        const char* what;
        QByteArray text;
        std::size_t programsBefore;
    } cases[] = {
        {"the list is the last line and ends in a continuation", listLast, 1},
        {"CRLF line ends", crlf, 2},
        {"bytes that are not UTF-8", latin1, 2},
    };
    for (const auto& c : cases) {
        XScreenSaverFile file(c.text);
        EXPECT_EQ(file.programs().size(), c.programsBefore) << c.what;
        ASSERT_TRUE(file.select(ours, QStringLiteral("Flurrin"), QStringLiteral("--root"), std::nullopt))
            << c.what;
        const QByteArray text = file.text();
        const XScreenSaverFile reread(text);
        EXPECT_TRUE(reread.selects(ours)) << c.what;
        EXPECT_EQ(reread.programs().size(), c.programsBefore + 1) << c.what;
        EXPECT_EQ(reread.value(u"selected"), QString::number(c.programsBefore)) << c.what;
        EXPECT_EQ(reread.value(u"mode"), QStringLiteral("one")) << c.what << ": not joined onto the list";
        EXPECT_EQ(text.count("programs:"), 1) << c.what;
        for (const auto& program : reread.programs())
            EXPECT_FALSE(program.command.isEmpty()) << c.what << ": no blank entry";
    }

    XScreenSaverFile windows(crlf);
    ASSERT_TRUE(windows.select(ours, QStringLiteral("Flurrin"), QStringLiteral("--root"), std::nullopt));
    const QByteArray text = windows.text();
    EXPECT_EQ(text.count('\n'), text.count("\r\n")) << "every line end stays CRLF";
    EXPECT_EQ(commandOf(XScreenSaverFile(text), 0), QStringLiteral("maze -root"));
    EXPECT_EQ(commandOf(XScreenSaverFile(text), 1), QStringLiteral("qix -root"));

    XScreenSaverFile foreign(latin1);
    ASSERT_TRUE(foreign.select(ours, QStringLiteral("Flurrin"), QStringLiteral("--root"), std::nullopt));
    EXPECT_TRUE(foreign.text().startsWith("# Caf\xe9 \xff\n"));
    EXPECT_TRUE(foreign.text().contains("\t\t\"Caf\xe9\" xmountains -b \\n\\\n"))
        << "another program's entry keeps its bytes";
}

TEST(XScreenSaverFile, SelectionNeedsModeOneAndTheExactPath) {
    const QByteArray entry = "programs: \"Flurrin\" '" + ours.toUtf8() + "' --root\n";
    const struct {
        QByteArray text;
        bool selected;
    } cases[] = {
        {"mode: one\nselected: 0\n" + entry, true},
        {"mode: ONE\nselected: 0\n" + entry, true},
        {"mode: random\nselected: 0\n" + entry, false},
        {"mode: one\nselected: 1\n" + entry, false},
        {"mode: one\nselected: -1\n" + entry, false},
        {"mode: one\n" + entry, false},
        {"mode: one\nselected: 0\nprograms: '" + ours.toUtf8() + "-old' --root\n", false},
        {"mode: one\nselected: 0\nprograms: '" + ours.toUtf8() + "/' --root\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XScreenSaverFile(c.text).selects(ours), c.selected) << c.text.constData();
}

TEST(XScreenSaverFile, AwkwardPathsAreQuotedAndControlCharactersRefused) {
    for (const QString& path : {QStringLiteral("/home/a b/it's \"here\"/100%/x\\y/flurrin-saver"),
                                QStringLiteral("/home/c:d/flurrin-saver")}) {
        XScreenSaverFile file(written);
        ASSERT_TRUE(file.select(path, QStringLiteral("Flurrin"), QStringLiteral("--root"), std::nullopt));
        const XScreenSaverFile reread(file.text());
        EXPECT_TRUE(reread.selects(path)) << path.toStdString();
        EXPECT_EQ(reread.programs().size(), 6u);
    }

    XScreenSaverFile file(written);
    EXPECT_FALSE(file.select(QStringLiteral("/home/a\nmode: random/flurrin-saver"), QStringLiteral("Flurrin"),
                             QStringLiteral("--root"), std::nullopt));
    EXPECT_EQ(file.text(), written) << "a refused path changes nothing";
}

} // namespace
