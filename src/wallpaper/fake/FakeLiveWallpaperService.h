#pragma once

#include "wallpaper/LiveWallpaperService.h"

namespace flurrin {

class FakeLiveWallpaperService final : public LiveWallpaperService {
public:
    std::optional<std::vector<Picture>> offered;
    QStringList legacy;
    DayPhase phaseNow{QStringLiteral("day"), QStringLiteral("day"), 0};
    int applies = 0;
    int rebuilds = 0;
    QStringList snapshots;

    std::optional<std::vector<Picture>> pictures() const override { return offered; }
    QStringList legacyFiles() const override { return legacy; }
    void applySystemWallpaper() override { ++applies; }
    void rebuild() override {
        ++rebuilds;
        applySystemWallpaper();
    }
    DayPhase phase(double) const override { return phaseNow; }
    void snapshot(QSize, double, const QString& path) override { snapshots << path; }
};

} // namespace flurrin
