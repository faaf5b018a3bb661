#pragma once

#include "wallpaper/WallpaperAgentService.h"

namespace flurrin {

class FakeWallpaperAgentService final : public WallpaperAgentService {
public:
    int ticks = 0;
    int syncs = 0;
    int tick() override {
        ++ticks;
        return 0;
    }
    void sync() override { ++syncs; }
};

} // namespace flurrin
