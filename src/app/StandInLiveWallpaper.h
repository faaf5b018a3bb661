#pragma once

#include "foundation/WallTime.h"
#include "wallpaper/LiveWallpaperService.h"
#include "wallpaper/ResourceBundle.h"
#include "wallpaper/ThemeFiles.h"
#include "wallpaper/ThemePictures.h"
#include "wallpaper/village/VillageSnapshot.h"

namespace flurrin {

// The live wallpaper until it is built: it changes no desktop picture yet (it does paint the village
// snapshot), but its offer of pictures is already the theme catalogue's (the stored catalogue, else the
// built-in one), so the settings judge the picture choice against the real list and an old numeric choice
// keeps its picture.
class StandInLiveWallpaper final : public LiveWallpaperService {
public:
    explicit StandInLiveWallpaper(const ResourceBundle& bundle = ResourceBundle::builtIn())
        : pictures_([&bundle] { return ThemeFiles::catalog(bundle).themes; }) {}

    std::optional<std::vector<Picture>> pictures() const override { return pictures_.pictures(); }
    QStringList legacyFiles() const override { return pictures_.legacyFiles(); }
    void applySystemWallpaper() override {}
    void rebuild() override {}
    DayPhase phase(double unixSeconds) const override { return WallTime::phase(unixSeconds); }
    void snapshot(QSize size, double unixSeconds, const QString& path) override {
        snapshotVillage(QSizeF(size), unixSeconds, path);
    }

private:
    ThemePictures pictures_;
};

} // namespace flurrin
