#include "services/LoginItem.h"

#include "support/ScratchHome.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class LoginItemTest : public ::testing::Test {
protected:
    ScratchHome home;
    QString entry = home.configHome() + QStringLiteral("/autostart/ua.brisvane.velta.login.desktop");
};

TEST_F(LoginItemTest, StandardEntryLivesInTheUsersAutostartFolder) {
    EXPECT_EQ(LoginItem::standard().entryPath(), entry);
}

TEST_F(LoginItemTest, SwitchingOnCreatesTheFolderAndOffRemovesTheEntryTwiceWithoutError) {
    LoginItem item(entry, QStringLiteral("/usr/bin/flurrin"));
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(entry).absolutePath()));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(item.setEnabled(true), std::nullopt);
    EXPECT_TRUE(item.isEnabled());
    const QString text = QString::fromUtf8(readFile(entry));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=/usr/bin/flurrin\n")));

    EXPECT_EQ(item.setEnabled(false), std::nullopt);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_EQ(item.setEnabled(false), std::nullopt) << "off twice does nothing and reports nothing";
}

TEST_F(LoginItemTest, AnEntryThatHidesOrDisablesItselfIsOffAndSwitchingOnRewritesIt) {
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=flurrin\n", true},
        {"[Desktop Entry]\nExec=flurrin\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=flurrin\nHidden = true\n", false},
        {"[Desktop Entry]\nExec=flurrin\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=flurrin\nHidden=false\n", true},
        {"[Desktop Action x]\nHidden=true\n[Desktop Entry]\nExec=flurrin\n", true},
    };
    LoginItem item(entry, QStringLiteral("/usr/bin/flurrin"));
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFile(entry, c.text));
        EXPECT_EQ(item.isEnabled(), c.enabled) << c.text;
    }
    ASSERT_TRUE(writeFile(entry, "[Desktop Entry]\nExec=old\nHidden=true\n"));
    EXPECT_EQ(item.setEnabled(true), std::nullopt);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_FALSE(QString::fromUtf8(readFile(entry)).contains(QStringLiteral("Hidden")));
}

TEST_F(LoginItemTest, ProgramPathsWithSpacesQuotesAndPercentAreQuoted) {
    const struct {
        QString program;
        QString exec;
    } cases[] = {
        {QStringLiteral("/home/a b/Flurrin/bin/flurrin"),
         QStringLiteral("Exec=\"/home/a b/Flurrin/bin/flurrin\"")},
        {QStringLiteral("/home/o'brien/flurrin"), QStringLiteral("Exec=\"/home/o'brien/flurrin\"")},
        {QStringLiteral("/opt/\"q\"/flurrin"), QStringLiteral("Exec=\"/opt/\\\\\"q\\\\\"/flurrin\"")},
        {QStringLiteral("/opt/100%/flurrin"), QStringLiteral("Exec=/opt/100%%/flurrin")},
    };
    for (const auto& c : cases) {
        LoginItem item(entry, c.program);
        ASSERT_EQ(item.setEnabled(true), std::nullopt);
        EXPECT_TRUE(QString::fromUtf8(readFile(entry)).contains(c.exec + u'\n'))
            << readFile(entry).constData();
    }
}

TEST_F(LoginItemTest, AProgramPathWithALineBreakIsRefused) {
    LoginItem item(entry, QStringLiteral("/tmp/x\nHidden=true"));
    EXPECT_TRUE(item.setEnabled(true).has_value());
    EXPECT_FALSE(QFileInfo::exists(entry));
}

TEST_F(LoginItemTest, AFolderThatCannotBeMadeIsReported) {
    ASSERT_TRUE(writeFile(home.configHome() + QStringLiteral("/autostart"), "a file, not a folder"));
    LoginItem item(entry, QStringLiteral("/usr/bin/flurrin"));
    const auto error = item.setEnabled(true);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QStringLiteral("autostart")));
    EXPECT_FALSE(item.isEnabled());
}

} // namespace
