#include "shell/ShellActions.h"

#include "foundation/Lang.h"
#include "foundation/Settings.h"
#include "services/LoginItemService.h"
#include "services/SupportService.h"
#include "services/WeatherService.h"
#include "shell/OverlaySet.h"
#include "shell/PauseControl.h"
#include "shell/ShellDialogs.h"
#include "shell/SmartPause.h"
#include "shell/UserInterface.h"

namespace flurrin {

ShellActions::ShellActions(Settings& settings, OverlaySet& overlays, PauseControl& pause,
                           Scheduler& scheduler, SmartPause& smart, ShellServices services,
                           ShellDialogs& dialogs)
    : settings_(settings)
    , overlays_(overlays)
    , pause_(pause)
    , scheduler_(scheduler)
    , smart_(smart)
    , services_(services)
    , dialogs_(dialogs) {}

void ShellActions::toggleSmart() {
    settings_.setSmartPause(!settings_.smartPause());
    smart_.check();
}

void ShellActions::toggleRealWeather() {
    const bool on = !settings_.realWeather();
    settings_.setRealWeather(on);
    if (on && settings_.cityName().isEmpty()) {
        askCity();
        return;
    }
    services_.weather.refresh();
}

void ShellActions::askCity() {
    const std::optional<QString> answer = dialogs_.askCity(settings_.cityName());
    if (!answer) {
        if (settings_.cityName().isEmpty()) settings_.setRealWeather(false);
        return;
    }
    const QString name = answer->trimmed();
    if (name.isEmpty()) return;
    services_.weather.setCity(
        name, [this, alive = std::weak_ptr<int>(alive_), name](std::optional<QString> found) {
            if (alive.expired() || found) return;
            dialogs_.alert(L(u"Не знайдено «%@»", {name}),
                           L(u"Спробуйте написати інакше, наприклад англійською, або перевірте інтернет."));
            if (settings_.cityName().isEmpty()) settings_.setRealWeather(false);
        });
}

void ShellActions::toggleLogin() {
    LoginItemService& login = services_.loginItem;
    if (const std::optional<QString> error = login.setEnabled(!login.isEnabled()))
        dialogs_.alert(L(u"Не вдалося змінити автозапуск"), *error);
}

void ShellActions::showHelpItem() {
    // X11 needs no permission to read the windows, so the guide never offers one.
    services_.ui.showWelcome(false, 0, [] {});
}

void ShellActions::startSnowFromGuide() {
    settings_.defaults().set(QStringLiteral("guideSeen"), true);
    if (settings_.paused()) settings_.setPaused(false);
    pause_.apply();
    services_.ui.showMainWindow();
}

void ShellActions::contactUs() {
    services_.support.contact(false);
}

std::optional<PauseReason> ShellActions::smartReason() const {
    return smart_.reason();
}

std::optional<QString> ShellActions::smartHeadline() const {
    if (const auto r = smart_.reason()) return headline(*r);
    return std::nullopt;
}

QString ShellActions::smartComesBack() const {
    return comesBack(smart_.reason());
}

void ShellActions::showSnowAnyway() {
    smart_.showAnyway();
}

QString ShellActions::newYearCountdown(const QDateTime& now) {
    const QDate today = now.date();
    // Whole calendar days, so a daylight-saving change on the way counts no hour.
    const qint64 days = today.daysTo(QDate(today.year() + 1, 1, 1));
    if (today.month() == 1 && today.day() <= 7) return L(u"З Новим роком! 🎄");
    if (days <= 1) return L(u"Новий рік уже завтра! 🎆");
    return flurrin::newYearCountdown(static_cast<int>(days));
}

} // namespace flurrin
