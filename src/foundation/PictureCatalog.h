#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace flurrin {

// One desktop picture on offer: a theme's identifier and its title in the interface language.
struct Picture {
    QString file;
    QString title;
    bool operator==(const Picture&) const = default;
};

// What the settings read of the live wallpaper's offer of pictures. The wallpaper layer provides it;
// app/ connects it at start-up.
class PictureCatalog {
public:
    virtual ~PictureCatalog() = default;
    // The pictures of the current theme catalogue in catalogue order; absent while no catalogue is
    // known yet (the choice of picture must then be left as it is).
    virtual std::optional<std::vector<Picture>> pictures() const = 0;
    // The 16 identifiers that stand for the old numeric picture codes: index k is code 100 + k.
    virtual QStringList legacyFiles() const = 0;
};

} // namespace flurrin
