#include "foundation/XdgPaths.h"

#include "support/ScratchHome.h"

#include <QFile>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Every process must find the same files, whatever HOME it was started with.
TEST(XdgPaths, WithoutTheVariablesTheFoldersLieInTheUserDatabasesHome) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const QString home = QFile::decodeName(user->pw_dir);
    EnvGuard otherHome("HOME", "/nonexistent/elsewhere");
    EnvGuard noConfig("XDG_CONFIG_HOME");
    EnvGuard relativeData("XDG_DATA_HOME", "relative/data"); // invalid by the XDG rules: ignored
    EnvGuard state("XDG_STATE_HOME", "/var/tmp/state/");

    EXPECT_EQ(XdgPaths::home(), home);
    EXPECT_EQ(XdgPaths::configHome(), home + QStringLiteral("/.config"));
    EXPECT_EQ(XdgPaths::dataHome(), home + QStringLiteral("/.local/share"));
    EXPECT_EQ(XdgPaths::stateHome(), QStringLiteral("/var/tmp/state"));
}

} // namespace
