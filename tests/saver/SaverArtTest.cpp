#include "saver/SaverArt.h"

#include "SaverFixture.h"
#include "support/EventLoop.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class SaverArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureWidgetApplication(); }

    // Asks until the picture is ready or missing, letting decodings finish in between.
    static SaverArt::Picture load(SaverArt& art, const QString& id, const QString& slot) {
        SaverArt::Picture picture = art.texture(id, slot);
        for (int i = 0; i < 100 && picture.state == SaverArt::State::Loading; ++i) {
            art.waitForDecoding();
            spinFor(1);
            picture = art.texture(id, slot);
        }
        return picture;
    }

    SaverBundle bundle;
};

TEST_F(SaverArtTest, ShowsTheCompleteThemesInCatalogueOrder) {
    bundle.builtInCatalog({QStringLiteral("wow-070"), QStringLiteral("split"), QStringLiteral("partial"),
                           QStringLiteral("stored")});
    bundle.builtIn(QStringLiteral("wow-070"));
    // Six pictures between the bundle and the store make a complete theme.
    bundle.builtIn(QStringLiteral("split"), allSlots.mid(0, 3));
    bundle.stored(QStringLiteral("split"), allSlots.mid(3));
    bundle.builtIn(QStringLiteral("partial"), allSlots.mid(1));
    bundle.stored(QStringLiteral("stored"));
    const QStringList complete{QStringLiteral("wow-070"), QStringLiteral("split"), QStringLiteral("stored")};
    EXPECT_EQ(SaverArt(ResourceBundle(bundle.resources())).files(), complete);

    // A store catalogue that does not parse leaves the built-in one in charge.
    bundle.storeCatalog("{\"themes\": [");
    EXPECT_EQ(SaverArt(ResourceBundle(bundle.resources())).files(), complete);

    // One that parses but whose themes are all incomplete: only the fallback.
    bundle.storeCatalog(catalogOf({QStringLiteral("partial")}));
    EXPECT_EQ(SaverArt(ResourceBundle(bundle.resources())).files(), QStringList{SaverArt::fallbackId});
}

TEST_F(SaverArtTest, NoCatalogueAtAllGivesTheFallback) {
    ASSERT_TRUE(QFile::remove(bundle.resources() + QStringLiteral("/Wallpapers/themes.json")));
    EXPECT_EQ(SaverArt(ResourceBundle(bundle.resources())).files(), QStringList{SaverArt::fallbackId});
}

TEST_F(SaverArtTest, TheCacheIsEmptiedBeforeAnEighthPictureYetPicturesOnScreenStay) {
    bundle.builtInCatalog({QStringLiteral("a"), QStringLiteral("b")});
    bundle.builtIn(QStringLiteral("a"));
    bundle.builtIn(QStringLiteral("b"));
    SaverArt art{ResourceBundle(bundle.resources())};
    int loaded = 0;
    art.setOnLoaded([&] { ++loaded; });

    const SaverArt::Picture first = load(art, QStringLiteral("a"), QStringLiteral("dawn"));
    ASSERT_EQ(first.state, SaverArt::State::Ready);
    EXPECT_TRUE(looksLike(first.texture->image().pixelColor(10, 10), slotColour(QStringLiteral("dawn"))));
    std::weak_ptr<const Texture> onScreen = first.texture;
    const SaverArt::Picture again = art.texture(QStringLiteral("a"), QStringLiteral("dawn"));
    EXPECT_EQ(again.texture, first.texture) << "from the cache";

    for (const QString& slot : allSlots.mid(1))
        ASSERT_EQ(load(art, QStringLiteral("a"), slot).state, SaverArt::State::Ready);
    ASSERT_EQ(load(art, QStringLiteral("b"), QStringLiteral("dawn")).state, SaverArt::State::Ready);
    EXPECT_EQ(art.cached(), 7);
    EXPECT_EQ(loaded, 7);

    ASSERT_EQ(load(art, QStringLiteral("b"), QStringLiteral("day")).state, SaverArt::State::Ready);
    EXPECT_EQ(art.cached(), 1) << "emptied first";
    EXPECT_FALSE(onScreen.expired()) << "a node still showing the picture keeps it";
    EXPECT_TRUE(looksLike(first.texture->image().pixelColor(10, 10), slotColour(QStringLiteral("dawn"))));

    EXPECT_EQ(art.texture(QStringLiteral("a"), QStringLiteral("dawn")).state, SaverArt::State::Loading)
        << "an evicted picture comes from the disk again";
    EXPECT_EQ(load(art, QStringLiteral("a"), QStringLiteral("dawn")).state, SaverArt::State::Ready);
    EXPECT_EQ(loaded, 9);
}

TEST_F(SaverArtTest, MissingAndBrokenPicturesAreLookedForAgain) {
    bundle.builtInCatalog({QStringLiteral("a")});
    bundle.builtIn(QStringLiteral("a"));
    SaverArt art{ResourceBundle(bundle.resources())};
    EXPECT_EQ(art.texture(QStringLiteral("nope"), QStringLiteral("day")).state, SaverArt::State::Missing);

    ASSERT_TRUE(
        writeFile(bundle.builtInPicture(QStringLiteral("a"), QStringLiteral("day")), "not a picture"));
    EXPECT_EQ(load(art, QStringLiteral("a"), QStringLiteral("day")).state, SaverArt::State::Missing);
    EXPECT_EQ(art.cached(), 0) << "failures are not kept";
    SaverBundle::picture(bundle.builtInPicture(QStringLiteral("a"), QStringLiteral("day")), Qt::red);
    EXPECT_EQ(load(art, QStringLiteral("a"), QStringLiteral("day")).state, SaverArt::State::Ready);
}

TEST_F(SaverArtTest, PicturesAreDecodedNoLargerThanShown) {
    bundle.builtInCatalog({QStringLiteral("a")});
    bundle.builtIn(QStringLiteral("a"));
    SaverBundle::picture(bundle.builtInPicture(QStringLiteral("a"), QStringLiteral("day")), Qt::red,
                         {640, 360});
    SaverArt art{ResourceBundle(bundle.resources())};
    art.setShownSize({200, 200}); // covered by 356 x 200
    EXPECT_EQ(load(art, QStringLiteral("a"), QStringLiteral("day")).texture->pixelSize(), QSize(356, 200));
    art.setShownSize({1280, 720}); // never enlarged
    EXPECT_EQ(load(art, QStringLiteral("a"), QStringLiteral("night")).texture->pixelSize(), QSize(64, 36));
}

} // namespace
