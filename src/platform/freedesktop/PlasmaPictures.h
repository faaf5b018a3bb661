#pragma once

#include "platform/DesktopPictures.h"

#include <QRect>
#include <QString>
#include <vector>

namespace flurrin {

class ProcessRunner;

// The desktop picture of KDE Plasma through the shell's scripting interface on the session bus, asked
// with `dbus-send` (an argument list; the script goes as one argument). Each monitor has a desktop per
// activity, each with its own picture and fill mode; a picture set on a display goes to its monitor's
// desktops in every activity. A display's picture keeps each activity's own picture and fill mode beside
// it (named by the activity), so the user's own come back activity by activity. When the shell does not
// answer, the shell's configuration file still says which pictures are named.
class PlasmaPictures final : public DesktopPictures {
public:
    // `configFile`: the shell's configuration, read only for the pictures it names.
    PlasmaPictures(ProcessRunner& processes, QString configFile);
    // $XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc
    static QString standardConfigFile();

    void read(const std::vector<PictureDisplay>& displays,
              std::function<void(DesktopPictureState)> done) override;
    void set(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
             std::function<void(bool)> done) override;

    // One desktop as the reading script prints it.
    struct Desktop {
        QString activity;
        bool currentActivity = false;
        QRect screen;
        QString plugin;
        QString image; // as configured: a file:// address or a path
        QString fillMode;
        bool operator==(const Desktop&) const = default;
    };
    static QString readScript();
    static std::vector<Desktop> parseDesktops(const QByteArray& printed);
    // The script that shows `picture` on the desktops of `display`'s monitor.
    static QString setScript(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit);
    // The fill mode that covers the monitor, cropping the picture.
    static inline const QString coverMode = QStringLiteral("2");

private:
    void evaluate(const QString& script, std::function<void(int, const QByteArray&)> done);

    ProcessRunner& processes_;
    QString configFile_;
};

} // namespace flurrin
