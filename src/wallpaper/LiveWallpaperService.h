#pragma once

#include "foundation/PictureCatalog.h"
#include "foundation/WallTime.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace flurrin {

// The live desktop pictures, as the shell drives them. Its offer of pictures is the PictureCatalog
// the settings read.
class LiveWallpaperService : public PictureCatalog {
public:
    // Sets every display's picture from the chosen theme for the time of day (or restores the
    // user's own picture) and keeps the periodic refresh running.
    virtual void applySystemWallpaper() = 0;
    // The same; called once at launch.
    void update() { applySystemWallpaper(); }
    // Drops the live wallpaper's own windows and applies the picture again.
    virtual void rebuild() = 0;
    // The phase of the day at the configured place.
    virtual DayPhase phase(double unixSeconds) const = 0;
    // The tile picture of the theme at `index`: its thumbnail, else its cover, with the larger side at
    // most twice `width` pixels; a null image when the theme has no readable picture. None while it is
    // being read off the main thread: `landed` then runs on the main thread once it is at hand.
    virtual std::optional<QImage> thumbnail(long long index, double width, std::function<void()> landed) = 0;
    // Renders the painted village at `size` and `unixSeconds` into a PNG at `path`; failures are silent.
    virtual void snapshot(QSize size, double unixSeconds, const QString& path) = 0;
};

} // namespace flurrin
