#include "shell/LaunchSequence.h"

#include "foundation/Settings.h"
#include "services/NewsService.h"
#include "services/SaverInstallService.h"
#include "services/UpdaterService.h"
#include "services/WeatherService.h"
#include "shell/UserInterface.h"
#include "wallpaper/LiveWallpaperService.h"
#include "wallpaper/ThemeCatalogService.h"
#include "wallpaper/WallpaperAgentService.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace flurrin {

namespace {

// A launch this soon after the machine started is a login: no main window once welcomed.
constexpr double launchWindowUptime = 180;
const QString updatedArgument = QStringLiteral("--updated");

bool envSet(const char* name) {
    return qEnvironmentVariableIsSet(name);
}

// A whole number, decimal with an optional sign, and nothing else.
std::optional<int> wholeNumber(const QByteArray& text) {
    const char* first = text.constData();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

} // namespace

LaunchSequence::LaunchSequence(Settings& settings, ShellServices services, Scheduler& scheduler,
                               Machine machine)
    : settings_(settings)
    , services_(services)
    , scheduler_(scheduler)
    , machine_(std::move(machine)) {}

void LaunchSequence::run(const QStringList& arguments) {
    UserInterface& ui = services_.ui;
    services_.weather.start();
    services_.news.onChange = [&ui] { ui.refreshMainWindow(); };
    services_.news.start();
    services_.updater.onChange = [&ui] { ui.refreshMainWindow(); };
    services_.updater.start();
    services_.themes.refreshCatalog(false);

    const bool updated = arguments.contains(updatedArgument);
    if (updated) scheduler_.after(1.0, [&ui] { ui.showMainWindow(); });

    services_.saverInstall.refreshIfInstalled();
    services_.weather.onUpdate = [] {};
    services_.liveWallpaper.update();

    if (!envSet("VELTA_DEBUG")) {
        services_.wallpaperAgent.sync();
        stampBundle(updated);
    }

    const bool welcomed = settings_.value(SettingKeys::welcomed);
    if ((machine_.uptime() > launchWindowUptime || !welcomed) && !envSet("VELTA_NO_WINDOW"))
        scheduler_.after(0, [&ui] { ui.showMainWindow(); });

    // X11 lets every client read the window list: no permission to ask for, so no Dock button.
    if (const auto page = guidePageSwitch()) {
        scheduler_.after(1.0, [&ui, page = *page] { ui.showWelcome(false, page, [] {}); });
        return;
    }
    if (!welcomed) {
        settings_.set(SettingKeys::welcomed, true);
        scheduler_.after(1.5, [&ui] { ui.showWelcome(false, 0, [] {}); });
    }
}

std::optional<int> LaunchSequence::guidePageSwitch() {
    if (!envSet("VELTA_GUIDE_PAGE")) return std::nullopt;
    return wholeNumber(qgetenv("VELTA_GUIDE_PAGE"));
}

// A new copy of the application (not the updater's own replacement) shows the guide again.
void LaunchSequence::stampBundle(bool updated) {
    const double created = machine_.bundleCreated ? machine_.bundleCreated() : 0;
    const double old = settings_.value(SettingKeys::bundleStamp);
    settings_.set(SettingKeys::bundleStamp, created);
    if (old != 0 && created != 0 && std::abs(created - old) > 1.0 && !updated)
        settings_.set(SettingKeys::welcomed, false);
}

} // namespace flurrin
