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

// A display's picture as the desktop keeps it: the file it shows, and what the desktop keeps with it,
// by the desktop's own names: more pictures (the dark style's, the other workspaces' or activities')
// and options (how each is fitted). A user's own picture comes back with all of it.
struct DesktopPicture {
    QString path;
    std::map<QString, QString> pictures; // name -> picture file
    std::map<QString, QString> options;  // name -> value
    bool operator==(const DesktopPicture&) const = default;
};

// What the desktop shows and names.
struct DesktopPictureState {
    // Display id -> its picture now; a display missing here shows none we can name.
    std::map<QString, DesktopPicture> shown;
    // Every picture file the desktop's configuration names (all workspaces, light and dark); none when
    // it cannot be known, and then nothing may be taken as unused.
    std::optional<QStringList> configured;
};

// How a picture fills its display: generated pictures cover the display and may be clipped; a user's
// own picture comes back the way the desktop showed it before, with what the desktop kept with it.
enum class PictureFit { fill, restore };

// The desktop picture of each display, behind one interface with a backend per desktop. Both
// operations return at once and never block the main thread on a process or the server; `done` runs on
// the main thread (or at once, for a backend that has nothing to wait for).
class DesktopPictures {
public:
    virtual ~DesktopPictures() = default;
    virtual void read(const std::vector<PictureDisplay>& displays,
                      std::function<void(DesktopPictureState)> done) = 0;
    // Shows `picture` on `display`: its path alone to fill, or the whole of it to restore. `done(false)`
    // when it could not (a file that does not exist is never set).
    virtual void set(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
                     std::function<void(bool)> done) = 0;
};

// The desktops whose pictures have a backend of their own.
enum class PictureDesktop { gnome, cinnamon, mate, xfce, plasma, lxqt, lxde, x11Root };
inline constexpr PictureDesktop everyPictureDesktop[] = {
    PictureDesktop::gnome,  PictureDesktop::cinnamon, PictureDesktop::mate, PictureDesktop::xfce,
    PictureDesktop::plasma, PictureDesktop::lxqt,     PictureDesktop::lxde, PictureDesktop::x11Root};
// The desktop that XDG_CURRENT_DESKTOP (a list separated by colons) names; the X11 root for any other,
// where nothing draws over the root window.
PictureDesktop pictureDesktopFor(const QString& currentDesktop);

} // namespace flurrin
