#pragma once

#include "wallpaper/ThemeCatalogService.h"

namespace flurrin {

class FakeThemeCatalogService final : public ThemeCatalogService {
public:
    int refreshes = 0;
    int forcedRefreshes = 0;
    void refreshCatalog(bool force) override {
        ++refreshes;
        forcedRefreshes += force;
    }
};

} // namespace flurrin
