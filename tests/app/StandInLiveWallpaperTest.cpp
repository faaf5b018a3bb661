#include "app/StandInLiveWallpaper.h"

#include "foundation/Defaults.h"
#include "foundation/Settings.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// The application's picture catalogue is the theme catalogue: a user's old numeric choice becomes
// its theme and stays chosen on every later read.
TEST(StandInLiveWallpaper, AnOldPictureCodeSurvivesThroughTheThemeCatalogue) {
    ScratchHome home;
    ManualClock clock;
    QTemporaryDir bundleDir;
    ASSERT_TRUE(writeFile(bundleDir.path() + QStringLiteral("/Wallpapers/themes.json"),
                          readFile(QStringLiteral(FLURRIN_TEST_DATA "/themes/catalog.json"))));
    const ResourceBundle bundle(bundleDir.path());
    const StandInLiveWallpaper liveWallpaper(bundle);

    Defaults defaults(home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json"));
    Settings settings(defaults);
    settings.connectPictureCatalog(&liveWallpaper);
    defaults.set(QStringLiteral("wallpaper"), 115); // the old code of "wall-21", no identifier yet

    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        EXPECT_EQ(settings.wallpaper(), 101);
        EXPECT_EQ(settings.wallpaperFile(), QStringLiteral("wall-21"));
    }
}

} // namespace
