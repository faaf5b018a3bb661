#include "shell/CallApps.h"

#include <array>

namespace flurrin {

namespace {

// The Linux builds of the call and presentation applications the snow makes way for: video calls
// (Zoom, Teams, Webex, Skype) and slide shows (LibreOffice Impress, WPS Presentation). Either an
// executable or a window class identifies one; empty fields match nothing.
struct KnownApp {
    const char16_t* executable;
    const char16_t* windowClass;
};
constexpr std::array knownApps{
    KnownApp{u"zoom", u"zoom"},
    KnownApp{u"teams", u"Microsoft Teams - Preview"},
    KnownApp{u"teams-for-linux", u"teams-for-linux"},
    KnownApp{u"CiscoCollabHost", u"CiscoCollabHost"},
    KnownApp{u"webex", u"webex"},
    KnownApp{u"skypeforlinux", u"Skype"},
    KnownApp{u"", u"libreoffice-impress"},
    KnownApp{u"wpp", u"wpp"},
};

bool same(QStringView a, const char16_t* b) {
    const QStringView v(b);
    return !v.isEmpty() && a.compare(v, Qt::CaseInsensitive) == 0;
}

} // namespace

bool isCallApp(const QString& executable, const QStringList& windowClasses) {
    for (const KnownApp& app : knownApps) {
        if (same(executable, app.executable)) return true;
        for (const QString& c : windowClasses)
            if (same(c, app.windowClass)) return true;
    }
    return false;
}

} // namespace flurrin
