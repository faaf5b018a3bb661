#pragma once

#include "platform/DesktopPictures.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace flurrin {

class ProcessRunner;

// The desktop picture of Xfce through `xfconf-query`: each monitor's workspaces have their own
// "last-image" and "image-style" under /backdrop/screen0/monitor<name>/workspace<n>/. A picture set on a
// display goes to every workspace of its monitor, so the picture stays when the workspace changes; a
// display's picture keeps each workspace's own picture and style beside it (named "workspace<n>"), so
// the user's own come back workspace by workspace.
class XfcePictures final : public DesktopPictures {
public:
    explicit XfcePictures(ProcessRunner& processes);

    void read(const std::vector<PictureDisplay>& displays,
              std::function<void(DesktopPictureState)> done) override;
    void set(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
             std::function<void(bool)> done) override;

    // Property -> value, from the output of `xfconf-query -c xfce4-desktop -lv`.
    static QMap<QString, QString> parseListing(const QByteArray& output);

private:
    void list(std::function<void(std::optional<QMap<QString, QString>>)> done);
    void runAll(std::vector<QStringList> commands, std::function<void(bool)> done, bool ok = true);

    ProcessRunner& processes_;
};

} // namespace flurrin
