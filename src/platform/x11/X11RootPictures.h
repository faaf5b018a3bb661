#pragma once

#include "foundation/SerialQueue.h"
#include "platform/DesktopPictures.h"

#include <QObject>
#include <QString>

namespace flurrin {

// The desktop picture of a plain X11 session: one root pixmap painted per monitor and published through
// _XROOTPMAP_ID and ESETROOT_PMAP_ID (which compositors and panels read), kept by the server after the
// painting client goes, so it outlives the tick process. The property _VELTA_DESKTOP_PICTURES on the
// root records which file each monitor shows, together with the pixmap it was painted into; once
// another program paints the root, the record no longer matches and we name nothing.
//
// Every request runs on its own short connection on a worker queue, so the main thread never waits
// for the server or for decoding a picture.
class X11RootPictures final : public DesktopPictures {
public:
    // `display` as in DISPLAY; empty for the environment's.
    explicit X11RootPictures(QString display = {});

    void read(const std::vector<PictureDisplay>& displays,
              std::function<void(DesktopPictureState)> done) override;
    void set(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
             std::function<void(bool)> done) override;

private:
    QString display_;
    QObject context_; // queued answers die with the backend
    // Last, so it is destroyed first: its destructor waits for the queued reads and writes.
    SerialQueue queue_{QStringLiteral("flurrin.wallpaper.root")};
};

} // namespace flurrin
