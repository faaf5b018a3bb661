/*
 * Keeps a view model between the windows and the settings, services and shell. Mirrored values are
 * loaded from the settings at construction. Setters publish the new value and then write it
 * through, and refresh re-reads the updater, news, weather and smart pause state. refresh tracks
 * its nesting in refreshing_ and emits changed only when the outermost call ends with
 * pendingChange_ set. The shell is fetched through the finder at each use, and every call on it is
 * skipped when none is running.
 */
#include "ui/VeltaModel.h"

#include "foundation/NotificationBus.h"
#include "foundation/Settings.h"
#include "services/LoginItemService.h"
#include "services/WeatherService.h"
#include "wallpaper/LiveWallpaperService.h"
#include "wallpaper/WallpaperAgentService.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace flurrin {

// NaN becomes 0 and every other value is clamped to [0, 1]. For example 1.3 gives 1 and -0.2 gives
// 0.
double clampedFraction(double fraction) {
    if (std::isnan(fraction)) return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

VeltaModel::VeltaModel(UiServices services, ShellFinder shell, QObject* parent)
    : QObject(parent)
    , services_(services)
    , shell_(std::move(shell))
    , lang_(currentLang()) {
    // The mirrored settings load without their effects.
    Settings& s = services_.settings;
    // The settings store the pause, so snowing is its negation.
    snowing_ = !s.paused();
    weather_ = rawValue(s.weather());
    realWeather_ = s.realWeather();
    santa_ = s.santa();
    birds_ = s.birds();
    stars_ = s.stars();
    garland_ = s.garland();
    snowfall_ = s.snowfall();
    wallpaperTimes_ = s.wallpaperTimes();
    onWindows_ = s.onWindows();
    sweep_ = s.sweep();
    smartPause_ = s.smartPause();
    fpsMode_ = static_cast<int>(s.fpsMode());
    // The stored number as it stands: the catalogue migration is the settings' own read.
    wallpaper_ = static_cast<int>(s.value(SettingKeys::wallpaper));
    // The login state is read from the login item service, not from the settings.
    login_ = services_.loginItem.isEnabled();

    // On a language change the cached language is updated before the refresh, so the texts built
    // there use the new language.
    connect(&NotificationBus::shared(), &NotificationBus::posted, this, [this](const QString& name) {
        if (name != NotificationBus::language) return;
        setLang(currentLang());
        refresh();
    });
    refresh();
}

void VeltaModel::refresh() {
    // A counter rather than a flag, so a refresh that runs inside another leaves changed to the
    // outermost one.
    ++refreshing_;
    publish(news_, services_.news.visible());
    publish(axTrusted_, true);
    const UpdaterService& updater = services_.updater;
    publish(updateState_, updater.state());
    publish(updateNewest_, updater.newest());
    publish(updateProgress_, clampedFraction(updater.progress()));
    publish(updateError_, updater.error());

    // syncing_ stays set while the settings are copied back, so setRealWeather below only mirrors
    // the value and never toggles through the shell. The earlier value is restored afterwards,
    // which keeps nesting intact.
    const bool wasSyncing = std::exchange(syncing_, true);
    // Passing the negated stored pause makes setSnowing's own check return before it writes, so
    // only the mirror changes.
    setSnowing(!services_.settings.paused());
    ShellLink* shell = shell_();
    const std::optional<PauseReason> reason = shell ? shell->smartReason() : std::nullopt;
    // No shell, or no smart pause reason, clears the published reason title.
    publishIfDifferent(hiddenWhy_, reason ? std::optional(title(*reason)) : std::nullopt);
    publishIfDifferent(hiddenHeadline_, shell ? shell->smartHeadline().value_or(QString()) : QString());
    publishIfDifferent(hiddenComesBack_, shell ? shell->smartComesBack() : QString());
    Symbol icon = Symbol::playRectangleFill;
    // A call shows the video symbol and low battery shows the battery symbol. Any other reason, or
    // none, keeps the play symbol.
    if (reason == PauseReason::call) icon = Symbol::videoFill;
    if (reason == PauseReason::battery) icon = Symbol::battery25;
    publishIfDifferent(hiddenIcon_, icon);
    // setSnowfall writes the value it just read back into the settings, so only the mirror
    // actually changes.
    setSnowfall(services_.settings.snowfall());
    setRealWeather(services_.settings.realWeather());
    const QString city = services_.settings.cityName();
    // The summary is taken in this order: the weather service's own summary, else an updating note
    // naming the chosen city, else a no-city note.
    if (const std::optional<QString> summary = services_.weather.summary())
        publish(weatherSummary_, *summary);
    else if (!city.isEmpty())
        publish(weatherSummary_, L(u"%@: оновлюю…", {city}));
    else
        publish(weatherSummary_, L(u"Місто не вибрано"));
    syncing_ = wasSyncing;
    // Emits only when the outermost refresh ends and pendingChange_ was set. exchange clears the
    // flag in the same step.
    if (--refreshing_ == 0 && std::exchange(pendingChange_, false)) Q_EMIT changed();
}

void VeltaModel::pickLanguage(std::optional<Lang> lang) {
    setLanguage(lang);
    setLang(currentLang());
    refresh();
    if (ShellLink* shell = shell_()) shell->applyPause();
}

void VeltaModel::setSnowing(bool v) {
    publish(snowing_, v);
    Settings& s = services_.settings;
    // The pause is the opposite of snowing: equal values disagree.
    if (s.paused() != v) return;
    s.setPaused(!v);
    if (ShellLink* shell = shell_()) shell->applyPause();
}

void VeltaModel::setWeather(int v) {
    publish(weather_, v);
    // A raw value that matches no mode is stored as steady, while the mirror keeps the raw value
    // it was given.
    services_.settings.setWeather(weatherFromRaw(v).value_or(Weather::steady));
}

void VeltaModel::setRealWeather(bool v) {
    publish(realWeather_, v);
    // Nothing goes to the shell during refresh's copy-back or when the setting already matches.
    // The shell's toggle changes the setting, so this setter never writes it.
    if (syncing_ || v == services_.settings.realWeather()) return;
    if (ShellLink* shell = shell_()) shell->toggleRealWeather();
    // After the shell's toggle has returned (a city prompt may have run inside it).
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void VeltaModel::setSanta(bool v) {
    publish(santa_, v);
    services_.settings.setSanta(v);
}

void VeltaModel::setBirds(bool v) {
    publish(birds_, v);
    services_.settings.setBirds(v);
}

void VeltaModel::setStars(bool v) {
    publish(stars_, v);
    services_.settings.setStars(v);
}

void VeltaModel::setGarland(bool v) {
    publish(garland_, v);
    services_.settings.setGarland(v);
    if (ShellLink* shell = shell_()) shell->applyPause();
}

void VeltaModel::setSnowfall(bool v) {
    publish(snowfall_, v);
    services_.settings.setSnowfall(v);
}

void VeltaModel::setWallpaperTimes(bool v) {
    publish(wallpaperTimes_, v);
    Settings& s = services_.settings;
    // An unchanged value returns before the wallpaper is applied again and the agent is synced.
    if (v == s.wallpaperTimes()) return;
    s.setWallpaperTimes(v);
    services_.liveWallpaper.applySystemWallpaper();
    services_.wallpaperAgent.sync();
}

void VeltaModel::setOnWindows(bool v) {
    publish(onWindows_, v);
    services_.settings.setOnWindows(v);
}

void VeltaModel::setSweep(bool v) {
    publish(sweep_, v);
    services_.settings.setSweep(v);
}

void VeltaModel::setSmartPause(bool v) {
    publish(smartPause_, v);
    // The shell's toggle changes the stored setting. Without a shell only the mirror changes.
    if (v == services_.settings.smartPause()) return;
    if (ShellLink* shell = shell_()) shell->toggleSmart();
}

void VeltaModel::setFpsMode(int v) {
    publish(fpsMode_, v);
    services_.settings.setFpsMode(v);
}

void VeltaModel::setWallpaper(int v) {
    publish(wallpaper_, v);
    Settings& s = services_.settings;
    // The comparison uses the settings' own read of the wallpaper, which can differ from the raw
    // stored number loaded in the constructor.
    if (v == s.wallpaper()) return;
    s.setWallpaper(v);
    services_.liveWallpaper.rebuild();
    services_.wallpaperAgent.sync();
}

void VeltaModel::setLogin(bool v) {
    publish(login_, v);
    LoginItemService& item = services_.loginItem;
    // Compared with the login item service's state, not with a settings value.
    if (v == item.isEnabled()) return;
    if (ShellLink* shell = shell_()) shell->toggleLogin();
    // A switch that failed (or found no shell) shows the state the system really has.
    publishIfDifferent(login_, item.isEnabled());
}

} // namespace flurrin
