#pragma once

namespace flurrin {

// The theme catalogue's refresh, as the shell drives it.
class ThemeCatalogService {
public:
    virtual ~ThemeCatalogService() = default;
    // Fetches the catalogue at most every 6 hours unless forced, keeps it and fetches missing thumbnails.
    virtual void refreshCatalog(bool force) = 0;
};

} // namespace flurrin
