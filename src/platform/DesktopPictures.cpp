#include "platform/DesktopPictures.h"

namespace flurrin {

PictureDesktop pictureDesktopFor(const QString& currentDesktop) {
    const QStringList names = currentDesktop.toLower().split(u':', Qt::SkipEmptyParts);
    const auto is = [&names](const char* name) { return names.contains(QLatin1String(name)); };
    // From the most particular desktop to the most general ("Budgie:GNOME" is Budgie's).
    if (is("cinnamon") || is("x-cinnamon")) return PictureDesktop::cinnamon;
    if (is("mate")) return PictureDesktop::mate;
    if (is("gnome") || is("unity") || is("budgie")) return PictureDesktop::gnome;
    if (is("xfce")) return PictureDesktop::xfce;
    if (is("kde")) return PictureDesktop::plasma;
    if (is("lxqt")) return PictureDesktop::lxqt;
    if (is("lxde")) return PictureDesktop::lxde;
    return PictureDesktop::x11Root;
}

} // namespace flurrin
