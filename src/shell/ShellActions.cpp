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

namespace {

// Lets the resumed snow fade in before the surprise starts.
constexpr double afterResumeSeconds = 0.6;

} // namespace

void ShellActions::onMainScene(SceneCommand command) {
    double delay = 0;
    if (settings_.paused()) {
        // The smart pause is left alone: a surprise may run on snow it keeps hidden.
        settings_.setPaused(false);
        pause_.apply();
        delay = afterResumeSeconds;
    }
    scheduler_.after(delay, [this, alive = std::weak_ptr<int>(alive_), command] {
        if (alive.expired()) return;
        const auto& list = overlays_.list();
        const auto onActive = [](const std::shared_ptr<Overlay>& o) { return o->isOnActiveSpace(); };
        auto it = std::ranges::find_if(list, [&](const std::shared_ptr<Overlay>& o) {
            return o->screenFrame().topLeft() == QPointF(0, 0) && onActive(o);
        });
        if (it == list.end()) it = std::ranges::find_if(list, onActive);
        if (it == list.end()) it = list.begin();
        if (it != list.end()) (*it)->send(command);
    });
}

void ShellActions::shovel() {
    overlays_.send(SceneCommand(command::ClearAll{}));
}

bool ShellActions::prefillLesson(int windowNumber) {
    bool laid = false;
    for (const auto& o : overlays_.list())
        laid = o->send(SceneCommand(command::Prefill{windowNumber})) || laid;
    return laid;
}

void ShellActions::flurryLesson(int windowNumber) {
    overlays_.send(SceneCommand(command::Flurry{windowNumber}));
}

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
    services_.weather.setCity(name, [this, alive = std::weak_ptr<int>(alive_), name](CitySearch search) {
        // A newer search answers for a superseded one.
        if (alive.expired() || search.outcome != CitySearch::Outcome::notFound) return;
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
    settings_.set(SettingKeys::guideSeen, true);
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
