#pragma once

#include "wallpaper/LiveWallpaperService.h"

#include <QHash>
#include <utility>

namespace flurrin {

class FakeLiveWallpaperService final : public LiveWallpaperService {
public:
    std::optional<std::vector<Picture>> offered;
    QStringList legacy;
    DayPhase phaseNow{QStringLiteral("day"), QStringLiteral("day"), 0};
    int applies = 0;
    int rebuilds = 0;
    QStringList snapshots;
    // Tile pictures by catalogue index (a null image for any other); with `slowThumbs` none is at hand
    // until landThumbs(), and each ask queues its `landed`.
    QHash<long long, QImage> thumbs;
    bool slowThumbs = false;
    std::vector<std::function<void()>> thumbLandings;

    std::optional<std::vector<Picture>> pictures() const override { return offered; }
    QStringList legacyFiles() const override { return legacy; }
    void applySystemWallpaper() override { ++applies; }
    void rebuild() override {
        ++rebuilds;
        applySystemWallpaper();
    }
    DayPhase phase(double) const override { return phaseNow; }
    std::optional<QImage> thumbnail(long long index, double, std::function<void()> landed) override {
        if (slowThumbs && !atHand_) {
            if (landed) thumbLandings.push_back(std::move(landed));
            return std::nullopt;
        }
        return thumbs.value(index);
    }
    // The slow reads end: every waiter hears of it.
    void landThumbs() {
        atHand_ = true;
        for (const auto& landed : std::exchange(thumbLandings, {}))
            landed();
    }
    void snapshot(QSize, double, const QString& path) override { snapshots << path; }

private:
    bool atHand_ = false;
};

} // namespace flurrin
