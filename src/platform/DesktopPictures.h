#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace flurrin {

// One display whose desktop picture can be set.
struct PictureDisplay {
    QString id;     // the monitor's name, as the windowing system gives it
    QRect geometry; // logical pixels, origin top-left of the root window
    double scale = 1;
    // The monitor's rectangle on the root window in device pixels.
    QRect pixels() const {
        return {static_cast<int>(geometry.x() * scale), static_cast<int>(geometry.y() * scale),
                static_cast<int>(geometry.width() * scale), static_cast<int>(geometry.height() * scale)};
    }
    bool operator==(const PictureDisplay&) const = default;
};

// What the desktop shows and names.
struct DesktopPictureState {
    // Display id -> the picture file it shows now; a display missing here shows none we can name.
    std::map<QString, QString> shown;
    // Every picture file the desktop's configuration names (all workspaces, light and dark); none when
    // it cannot be known, and then nothing may be taken as unused.
    std::optional<QStringList> configured;
};

// How a picture fills its display: generated pictures cover the display and may be clipped; a user's
// own picture comes back the way the desktop showed it before.
enum class PictureFit { fill, restore };

// The desktop picture of each display, behind one interface with a backend per desktop. Both
// operations return at once and never block the main thread on a process or the server; `done` runs on
// the main thread (or at once, for a backend that has nothing to wait for).
class DesktopPictures {
public:
    virtual ~DesktopPictures() = default;
    virtual void read(const std::vector<PictureDisplay>& displays,
                      std::function<void(DesktopPictureState)> done) = 0;
    // Shows the picture file `path` on `display`; `done(false)` when it could not (a file that does not
    // exist is never set).
    virtual void set(const PictureDisplay& display, const QString& path, PictureFit fit,
                     std::function<void(bool)> done) = 0;
};

} // namespace flurrin
