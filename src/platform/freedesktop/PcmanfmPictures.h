#pragma once

#include "platform/DesktopPictures.h"

#include <QString>
#include <QStringList>

namespace flurrin {

class ProcessRunner;

// The desktop picture of LXQt and LXDE, whose desktop program draws it: `pcmanfm-qt` and `pcmanfm` are
// told with --set-wallpaper and --wallpaper-mode (an argument list), and what they show is read back from
// their settings file. One picture for every display; a display's picture keeps its mode beside it.
class PcmanfmPictures final : public DesktopPictures {
public:
    struct Flavour {
        QString program;
        QString settingsFile; // under each configuration folder
        QString group;
        QString pictureKey;
        QString modeKey;
        QString coverMode; // the mode that covers the display, cropping the picture
        bool qtSettings;   // Qt's INI format, else GLib's key file
    };
    static Flavour lxqt();
    static Flavour lxde();

    // `configFolders`: where the settings are looked for, the user's first.
    PcmanfmPictures(ProcessRunner& processes, Flavour flavour, QStringList configFolders);
    // $XDG_CONFIG_HOME, then each of $XDG_CONFIG_DIRS (/etc/xdg when unset).
    static QStringList standardConfigFolders();

    void read(const std::vector<PictureDisplay>& displays,
              std::function<void(DesktopPictureState)> done) override;
    void set(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
             std::function<void(bool)> done) override;

    // The value of `key` in `group` of a GLib key file; none when it is not there.
    static std::optional<QString> keyFileValue(const QByteArray& text, const QString& group,
                                               const QString& key);

private:
    ProcessRunner& processes_;
    Flavour flavour_;
    QStringList configFolders_;
};

} // namespace flurrin
