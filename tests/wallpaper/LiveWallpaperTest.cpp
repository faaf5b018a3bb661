#include "wallpaper/LiveWallpaper.h"

#include "foundation/Defaults.h"
#include "foundation/Settings.h"
#include "platform/fake/FakeDesktopPictures.h"
#include "platform/fake/FakeProcessRunner.h"
#include "platform/freedesktop/GSettingsPictures.h"
#include "platform/freedesktop/PcmanfmPictures.h"
#include "platform/freedesktop/XfcePictures.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/QtPrinting.h"
#include "support/ScratchHome.h"
#include "wallpaper/PictureNames.h"
#include "wallpaper/ResourceBundle.h"
#include "wallpaper/ThemeFiles.h"
#include "wallpaper/ThemeSource.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class FakeThemeSource final : public ThemeSource {
public:
    explicit FakeThemeSource(const ResourceBundle& bundle)
        : bundle_(bundle) {}
    std::vector<ThemeInfo> themes;
    QStringList downloads;
    const std::vector<ThemeInfo>& list() const override { return themes; }
    bool ready(const QString& id) const override { return ThemeFiles::ready(id, bundle_); }
    void download(const QString& id, std::function<void()>) override { downloads << id; }

private:
    const ResourceBundle& bundle_;
};

class FakeVeils final : public Veils {
public:
    struct Shown final : Veil {
        FakeVeils& owner;
        explicit Shown(FakeVeils& o)
            : owner(o) {}
        ~Shown() override { ++owner.removed; }
        void fadeOut(int, std::function<void()> done) override { owner.fading.push_back(std::move(done)); }
    };
    bool compositor = true;
    int shown = 0;
    int removed = 0;
    std::vector<std::function<void()>> fading;

    bool available() const override { return compositor; }
    std::unique_ptr<Veil> show(const PictureDisplay&, const QImage& image) override {
        EXPECT_FALSE(image.isNull());
        ++shown;
        return std::make_unique<Shown>(*this);
    }
    void finishFades() {
        for (auto& done : std::exchange(fading, {}))
            done();
    }
};

ThemeInfo themeNamed(const QString& id) {
    ThemeInfo theme;
    theme.id = id;
    for (const QString& slot : ThemeFiles::slots())
        theme.files.insert(slot, ThemeFile{id + u'-' + slot + QStringLiteral(".jpg"), QString(), 0});
    return theme;
}

// `gsettings` over a table of keys of one schema, as the desktop keeps them (values as it prints them).
struct StandInGSettings {
    std::map<QString, QString> keys;
    FakeProcessRunner::Answer operator()(const QStringList& run) {
        const QString verb = run.value(1);
        const QString key = run.value(3);
        if (verb == QLatin1String("set")) {
            keys[key] = run.value(4);
            return {};
        }
        const auto it = keys.find(key);
        if (verb != QLatin1String("get") || it == keys.end()) return {1, {}};
        return {0, (it->second + u'\n').toUtf8()};
    }
};

// `xfconf-query` over the xfce4-desktop channel: lists, sets (creating with -n), removes with -r.
struct StandInXfconf {
    std::map<QString, QString> properties;
    FakeProcessRunner::Answer operator()(const QStringList& run) {
        if (run.contains(QLatin1String("-lv"))) {
            QByteArray listing;
            for (const auto& [property, value] : properties)
                listing += (property + QStringLiteral("    ") + value + u'\n').toUtf8();
            return {0, listing};
        }
        const QString property = run.value(run.indexOf(QLatin1String("-p")) + 1);
        if (run.contains(QLatin1String("-r"))) {
            properties.erase(property);
            return {};
        }
        if (!properties.contains(property) && !run.contains(QLatin1String("-n"))) return {1, {}};
        properties[property] = run.value(run.indexOf(QLatin1String("-s")) + 1);
        return {};
    }
};

struct WallpaperRig : ::testing::Test {
    ScratchHome home;
    ManualClock clock;
    QTemporaryDir bundleDir;
    ResourceBundle bundle{bundleDir.path()};
    FakeThemeSource themes{bundle};
    FakeDesktopPictures desktop;
    FakeVeils veils;
    Defaults defaults{home.configHome() + QStringLiteral("/defaults.json")};
    Settings settings{defaults};
    std::vector<PictureDisplay> displays{{QStringLiteral("A"), QRect(0, 0, 320, 180), 1},
                                         {QStringLiteral("B"), QRect(320, 0, 320, 180), 1}};
    DayPhase phase{QStringLiteral("day"), QStringLiteral("day"), 0};
    QString folder = home.dataHome() + QStringLiteral("/Velta/Wallpapers");
    LiveWallpaperTiming timing;
    std::unique_ptr<LiveWallpaper> wallpaper;

    void SetUp() override {
        ensureCoreApplication();
        int shade = 0;
        for (const QString& slot : ThemeFiles::slots()) {
            QImage image(48, 27, QImage::Format_RGB32);
            image.fill(QColor(40 * shade++, 80, 120));
            QDir().mkpath(bundleDir.path() + QStringLiteral("/Wallpapers/times"));
            ASSERT_TRUE(image.save(bundleDir.path() + QStringLiteral("/Wallpapers/times/lake-") + slot +
                                   QStringLiteral(".jpg")));
        }
        themes.themes = {themeNamed(QStringLiteral("lake")), themeNamed(QStringLiteral("pier"))};
        timing.tidyDelay = 3600;
        timing.veilSetDelayMs = 0;
        timing.veilFadeDelayMs = 0;
        makeWallpaper(desktop);
    }

    // A new live wallpaper over `pictures`, with the rig's folder and timing as they are now.
    void makeWallpaper(DesktopPictures& pictures) {
        wallpaper.reset();
        wallpaper = std::make_unique<LiveWallpaper>(
            LiveWallpaperParts{settings, themes, pictures, bundle, [this] { return displays; }, &veils,
                               [this] { return phase; }, folder,
                               home.dataHome() + QStringLiteral("/stamps.json")},
            timing);
        settings.connectPictureCatalog(wallpaper.get());
    }

    void applyAndSettle() {
        wallpaper->applySystemWallpaper();
        waitUntil([&] { return !wallpaper->blending() && !wallpaper->setting() && !wallpaper->applying(); });
        spinFor(20);
    }
    QString userPicture(const QString& name) {
        const QString path = home.path() + u'/' + name;
        QImage image(16, 9, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(path, "JPG");
        return path;
    }
    QString target(const QString& slot) {
        const auto source = ThemeFiles::url(QStringLiteral("lake"), slot, bundle);
        return folder + u'/' +
               PictureNames::copyName(QStringLiteral("lake"), slot, PictureNames::tag(*source));
    }
};

TEST_F(WallpaperRig, EveryDisplayGetsThePhasePictureAndItsOwnPictureIsRemembered) {
    veils.compositor = false;
    const QString a = userPicture(QStringLiteral("a.jpg"));
    desktop.shown = {{QStringLiteral("A"), a}, {QStringLiteral("B"), QStringLiteral("/elsewhere/b.png")}};
    settings.setWallpaper(100);
    applyAndSettle();

    const QString day = target(QStringLiteral("day"));
    EXPECT_EQ(desktop.sets,
              (std::vector<FakeDesktopPictures::Set>{{QStringLiteral("A"), day, PictureFit::fill},
                                                     {QStringLiteral("B"), day, PictureFit::fill}}));
    EXPECT_EQ(
        defaults.storedValue(SettingKeys::originalWallpapers.key).toObject(),
        (QJsonObject{{QStringLiteral("A"), a}, {QStringLiteral("B"), QStringLiteral("/elsewhere/b.png")}}));
    EXPECT_TRUE(wallpaper->recentlySet().contains(QFileInfo(day).fileName()));
    EXPECT_EQ(QFileInfo(day).lastModified().toSecsSinceEpoch(),
              static_cast<qint64>(wallpaper->stamps().stamp(QFileInfo(day).fileName())));

    // Already shown: nothing is set again.
    applyAndSettle();
    EXPECT_EQ(desktop.sets.size(), 2u);

    // Time-of-day pictures off: the cover.
    settings.setWallpaperTimes(false);
    themes.themes[0].cover = QStringLiteral("night");
    applyAndSettle();
    EXPECT_EQ(desktop.sets.back().path, target(QStringLiteral("night")));
}

// A tick killed while copying leaves at most a working file, never a truncated picture under the name.
TEST_F(WallpaperRig, ACopyAppearsUnderItsNameOnlyWhole) {
    veils.compositor = false;
    displays.resize(1);
    const QString day = target(QStringLiteral("day"));
    const QString working =
        folder + QStringLiteral("/.") + QFileInfo(day).fileName() + QStringLiteral(".part");
    ASSERT_TRUE(writeFile(working, "cut off"));
    settings.setWallpaper(100);
    applyAndSettle();
    EXPECT_EQ(readFile(day),
              readFile(*ThemeFiles::url(QStringLiteral("lake"), QStringLiteral("day"), bundle)));
    EXPECT_FALSE(QFileInfo::exists(working));
}

TEST_F(WallpaperRig, WithNoThemeTheUsersPictureComesBackOnce) {
    veils.compositor = false;
    const QString mine = userPicture(QStringLiteral("mine.jpg"));
    QDir().mkpath(folder);
    const QString ours = folder + QStringLiteral("/lake-day-abc.jpg");
    ASSERT_TRUE(writeFile(ours, "jpeg"));
    desktop.shown = {{QStringLiteral("A"), ours}, {QStringLiteral("B"), ours}};
    defaults.set(SettingKeys::originalWallpapers.key.toString(), QJsonObject{{QStringLiteral("A"), mine}});

    applyAndSettle();
    applyAndSettle();
    EXPECT_EQ(desktop.sets,
              (std::vector<FakeDesktopPictures::Set>{{QStringLiteral("A"), mine, PictureFit::restore}}))
        << "B has no remembered picture and keeps ours";
    EXPECT_EQ(desktop.shown[QStringLiteral("B")], ours);
}

TEST_F(WallpaperRig, AnIncompleteThemeIsRequestedForDownloadAndChangesNothing) {
    settings.setWallpaper(101);
    applyAndSettle();
    applyAndSettle();
    EXPECT_EQ(themes.downloads, QStringList(4, QStringLiteral("pier"))) << "per display, per refresh";
    EXPECT_TRUE(desktop.sets.empty());
}

TEST_F(WallpaperRig, OneBlendPerTargetThenEveryDisplayShowsIt) {
    veils.compositor = false;
    phase = {QStringLiteral("golden"), QStringLiteral("sunset"), 0.5};
    settings.setWallpaper(100);
    wallpaper->applySystemWallpaper();
    // Until the blend has been written, the displays wait for it (a fast worker may finish before the
    // second apply, which then finds the file).
    for (const auto& set : desktop.sets)
        EXPECT_TRUE(QFileInfo(set.path).fileName().startsWith(QLatin1String("lake-golden-sunset-50-")));
    wallpaper->applySystemWallpaper();
    EXPECT_EQ(wallpaper->blendsStarted(), 1);
    waitUntil([&] { return desktop.sets.size() == 2; });
    spinFor(50);
    EXPECT_EQ(wallpaper->blendsStarted(), 1);
    ASSERT_EQ(desktop.sets.size(), 2u);
    const QString name = QFileInfo(desktop.sets[0].path).fileName();
    EXPECT_TRUE(name.startsWith(QLatin1String("lake-golden-sunset-50-"))) << name.toStdString();
    EXPECT_EQ(desktop.sets[1].path, desktop.sets[0].path);
}

TEST_F(WallpaperRig, AChangeFadesInBehindAVeilAndOneVeilRunsPerDisplay) {
    displays.resize(1);
    const QString old = userPicture(QStringLiteral("old.jpg"));
    desktop.shown = {{QStringLiteral("A"), old}};
    desktop.holdSets = true;
    settings.setWallpaper(100);
    wallpaper->applySystemWallpaper();
    ASSERT_TRUE(waitUntil([&] { return veils.shown == 1 && !desktop.heldSets.empty(); }));
    EXPECT_TRUE(wallpaper->veiling());

    // A change for the same display while its veil runs waits for a later apply.
    phase = {QStringLiteral("night"), QStringLiteral("night"), 0};
    wallpaper->applySystemWallpaper();
    spinFor(20);
    EXPECT_EQ(desktop.heldSets.size(), 1u);
    EXPECT_TRUE(veils.fading.empty()) << "the fade starts only once the set has returned";

    desktop.release();
    ASSERT_TRUE(waitUntil([&] { return !veils.fading.empty(); }));
    veils.finishFades();
    ASSERT_TRUE(waitUntil([&] { return !wallpaper->veiling(); }));
    EXPECT_EQ(veils.removed, 1);
    EXPECT_EQ(desktop.sets.back().path, target(QStringLiteral("day")));
}

TEST_F(WallpaperRig, NoVeilWithoutACompositorOrAnOldPictureOnDisk) {
    displays.resize(1);
    for (const bool compositor : {false, true}) {
        SCOPED_TRACE(compositor);
        veils.compositor = compositor;
        desktop.sets.clear();
        desktop.shown = {{QStringLiteral("A"), compositor ? QStringLiteral("/gone/old.jpg")
                                                          : userPicture(QStringLiteral("o.jpg"))}};
        settings.setWallpaper(100);
        applyAndSettle();
        EXPECT_EQ(veils.shown, 0);
        EXPECT_FALSE(wallpaper->veiling());
        EXPECT_EQ(desktop.sets.size(), 1u);
    }
}

TEST_F(WallpaperRig, TileThumbnailsAreDecodedAtTwiceTheirWidthAndCached) {
    // No thumbnail: the cover (48 x 27) stands in, at most twice the width on its larger side.
    EXPECT_EQ(wallpaper->thumbnail(0, 12).size(), QSize(24, 13));
    EXPECT_EQ(wallpaper->thumbnail(0, 54).size(), QSize(48, 27)) << "never enlarged";
    QImage big(400, 225, QImage::Format_RGB32);
    big.fill(Qt::white);
    QDir().mkpath(bundleDir.path() + QStringLiteral("/Wallpapers/thumbs"));
    ASSERT_TRUE(big.save(bundleDir.path() + QStringLiteral("/Wallpapers/thumbs/lake.jpg")));
    EXPECT_EQ(wallpaper->thumbnail(0, 12).size(), QSize(24, 13)) << "from the cache";
    EXPECT_EQ(wallpaper->thumbnail(0, 240).size(), QSize(400, 225)) << "another width, another entry";
    EXPECT_EQ(wallpaper->thumbnail(0, 100).size(), QSize(200, 112));
    EXPECT_TRUE(wallpaper->thumbnail(7, 54).isNull());
}

// An old picture that nothing names goes, unless the desktop could not say what it names.
TEST_F(WallpaperRig, TidyingDeletesNothingWhenTheDesktopsPicturesAreUnknown) {
    QDir().mkpath(folder);
    const QString old = folder + QStringLiteral("/lake-dawn-1.jpg");
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known);
        ASSERT_TRUE(writeFile(old, "jpeg"));
        // An hour after the file was written: old enough to go.
        clock.setWall(static_cast<double>(QDateTime::currentSecsSinceEpoch()) + 3600);
        desktop.configured = known ? std::optional<QStringList>(QStringList{}) : std::nullopt;
        bool finished = false;
        wallpaper->tidy(true, [&] { finished = true; });
        EXPECT_TRUE(finished);
        EXPECT_EQ(QFileInfo::exists(old), !known);
    }
}

// Ten requests within the delay make one run, a delay after the first: later requests never hold it off.
TEST_F(WallpaperRig, TidyRequestsWithinTheDelayMakeOneRun) {
    timing.tidyDelay = 0.3;
    makeWallpaper(desktop);
    for (int i = 0; i < 10; ++i)
        wallpaper->scheduleTidy();
    ASSERT_TRUE(waitUntil([&] { return desktop.reads > 0; }));
    spinFor(700);
    EXPECT_EQ(desktop.reads, 1) << "each run reads the desktop once";

    // Asked again every few milliseconds: the run still comes.
    EXPECT_TRUE(waitUntil(
        [&] {
            wallpaper->scheduleTidy();
            return desktop.reads > 1;
        },
        3000));
}

// However often ours is refreshed, the remembered picture stays the user's own, wherever our folder lies;
// with the theme off it comes back.
TEST_F(WallpaperRig, OnlyTheUsersOwnPictureIsEverRemembered) {
    veils.compositor = false;
    const QString mine = userPicture(QStringLiteral("mine.jpg"));
    for (const QString& where : {folder, home.path() + QStringLiteral("/generated")}) {
        SCOPED_TRACE(where.toStdString());
        folder = where;
        makeWallpaper(desktop);
        desktop.shown = {{QStringLiteral("A"), mine}, {QStringLiteral("B"), mine}};
        defaults.remove(SettingKeys::originalWallpapers.key.toString());
        phase = {QStringLiteral("day"), QStringLiteral("day"), 0};
        settings.setWallpaper(100);
        applyAndSettle();
        phase = {QStringLiteral("night"), QStringLiteral("night"), 0};
        applyAndSettle();
        applyAndSettle();
        EXPECT_EQ(desktop.shown[QStringLiteral("A")], target(QStringLiteral("night")));
        EXPECT_EQ(defaults.storedValue(SettingKeys::originalWallpapers.key).toObject(),
                  (QJsonObject{{QStringLiteral("A"), mine}, {QStringLiteral("B"), mine}}));

        settings.setWallpaper(0);
        applyAndSettle();
        EXPECT_EQ(desktop.shown,
                  (std::map<QString, QString>{{QStringLiteral("A"), mine}, {QStringLiteral("B"), mine}}));
    }
}

// GNOME keeps a light and a dark picture and how they are fitted: turning the theme off gives all three
// back as they were.
TEST_F(WallpaperRig, GnomeGetsItsLightAndDarkPicturesAndOptionsBack) {
    veils.compositor = false;
    const QString light = userPicture(QStringLiteral("adwaita-l.jpg"));
    const QString dark = userPicture(QStringLiteral("adwaita-d.jpg"));
    StandInGSettings gsettings;
    const auto uri = [](const QString& path) {
        return GSettingsPictures::variantString(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    };
    gsettings.keys = {{QStringLiteral("picture-uri"), uri(light)},
                      {QStringLiteral("picture-uri-dark"), uri(dark)},
                      {QStringLiteral("picture-options"), QStringLiteral("'scaled'")}};
    const auto before = gsettings.keys;
    FakeProcessRunner processes;
    processes.answer = std::ref(gsettings);
    GSettingsPictures gnome(processes, GSettingsPictures::gnome());
    makeWallpaper(gnome);

    settings.setWallpaper(100);
    applyAndSettle();
    applyAndSettle();
    EXPECT_EQ(gsettings.keys[QStringLiteral("picture-uri-dark")], uri(target(QStringLiteral("day"))));
    EXPECT_EQ(gsettings.keys[QStringLiteral("picture-options")], QStringLiteral("'zoom'"));

    settings.setWallpaper(0);
    applyAndSettle();
    EXPECT_EQ(gsettings.keys, before);

    // A new light picture chosen by hand while the theme is on leaves our dark one beside it: that one is
    // not the user's, and the light one stands in for it when the theme goes.
    settings.setWallpaper(100);
    applyAndSettle();
    const QString chosen = userPicture(QStringLiteral("chosen.jpg"));
    gsettings.keys[QStringLiteral("picture-uri")] = uri(chosen);
    phase = {QStringLiteral("night"), QStringLiteral("night"), 0};
    applyAndSettle();
    settings.setWallpaper(0);
    applyAndSettle();
    EXPECT_EQ(gsettings.keys[QStringLiteral("picture-uri")], uri(chosen));
    EXPECT_EQ(gsettings.keys[QStringLiteral("picture-uri-dark")], uri(chosen));
}

// Xfce keeps a picture and a style per workspace: each workspace gets its own back, and a style the user
// never set is left unset again.
TEST_F(WallpaperRig, XfceGetsEachWorkspacesPictureAndStyleBack) {
    veils.compositor = false;
    displays.resize(1);
    const QString prefix = QStringLiteral("/backdrop/screen0/monitorA/");
    StandInXfconf xfconf;
    xfconf.properties = {
        {prefix + QStringLiteral("workspace0/last-image"), userPicture(QStringLiteral("a.jpg"))},
        {prefix + QStringLiteral("workspace0/image-style"), QStringLiteral("1")},
        {prefix + QStringLiteral("workspace1/last-image"), userPicture(QStringLiteral("b.jpg"))}};
    const auto before = xfconf.properties;
    FakeProcessRunner processes;
    processes.answer = std::ref(xfconf);
    XfcePictures xfce(processes);
    makeWallpaper(xfce);

    settings.setWallpaper(100);
    applyAndSettle();
    applyAndSettle();
    EXPECT_EQ(xfconf.properties[prefix + QStringLiteral("workspace1/last-image")],
              target(QStringLiteral("day")));
    EXPECT_EQ(xfconf.properties[prefix + QStringLiteral("workspace1/image-style")], QStringLiteral("5"));

    settings.setWallpaper(0);
    applyAndSettle();
    EXPECT_EQ(xfconf.properties, before);
}

// LXQt's desktop program keeps one picture and its mode in its settings: both come back.
TEST_F(WallpaperRig, LxqtGetsItsPictureAndModeBack) {
    veils.compositor = false;
    const QString settingsFile = home.configHome() + QStringLiteral("/pcmanfm-qt/lxqt/settings.conf");
    const auto shown = [&settingsFile] {
        const QSettings file(settingsFile, QSettings::IniFormat);
        return std::pair(file.value(QStringLiteral("Desktop/Wallpaper")).toString(),
                         file.value(QStringLiteral("Desktop/WallpaperMode")).toString());
    };
    // `pcmanfm-qt --set-wallpaper=FILE [--wallpaper-mode=MODE]`, as the running desktop takes it.
    FakeProcessRunner processes;
    processes.answer = [&settingsFile](const QStringList& run) -> FakeProcessRunner::Answer {
        QSettings file(settingsFile, QSettings::IniFormat);
        for (const QString& argument : run.mid(1)) {
            if (argument.startsWith(QLatin1String("--set-wallpaper=")))
                file.setValue(QStringLiteral("Desktop/Wallpaper"), argument.section(u'=', 1));
            if (argument.startsWith(QLatin1String("--wallpaper-mode=")))
                file.setValue(QStringLiteral("Desktop/WallpaperMode"), argument.section(u'=', 1));
        }
        return {};
    };
    const QString mine = userPicture(QStringLiteral("mine.jpg"));
    {
        QSettings file(settingsFile, QSettings::IniFormat);
        file.setValue(QStringLiteral("Desktop/Wallpaper"), mine);
        file.setValue(QStringLiteral("Desktop/WallpaperMode"), QStringLiteral("stretch"));
    }
    PcmanfmPictures lxqt(processes, PcmanfmPictures::lxqt(), {home.configHome()});
    makeWallpaper(lxqt);

    settings.setWallpaper(100);
    applyAndSettle();
    applyAndSettle();
    EXPECT_EQ(shown(), std::pair(target(QStringLiteral("day")), QStringLiteral("zoom")));

    settings.setWallpaper(0);
    applyAndSettle();
    EXPECT_EQ(shown(), std::pair(mine, QStringLiteral("stretch")));
}

} // namespace
