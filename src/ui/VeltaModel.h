#pragma once

#include "foundation/Lang.h"
#include "services/NewsService.h"
#include "services/UpdaterService.h"
#include "ui/ShellLink.h"
#include "ui/UiServices.h"
#include "ui/kit/Symbol.h"

#include <QObject>
#include <QString>
#include <optional>

namespace flurrin {

// The one object between the windows and the rest of the application. It mirrors the settings the
// windows show and change, the smart pause, the news, the updater, the real weather and the interface
// language. Views read its properties and assign to them; each setter stores and publishes the value
// (`changed`) and then carries the side effect that makes the change real (a settings write, a call
// into the shell, a wallpaper rebuild), so views never write settings themselves. It never polls:
// refresh() brings it up to date, called by the shell after its own changes and by the model itself
// after a language change or a real-weather switch. Main thread only.
class VeltaModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool snowing READ snowing WRITE setSnowing NOTIFY changed)
    Q_PROPERTY(int weather READ weather WRITE setWeather NOTIFY changed)
    Q_PROPERTY(bool realWeather READ realWeather WRITE setRealWeather NOTIFY changed)
    Q_PROPERTY(bool santa READ santa WRITE setSanta NOTIFY changed)
    Q_PROPERTY(bool birds READ birds WRITE setBirds NOTIFY changed)
    Q_PROPERTY(bool stars READ stars WRITE setStars NOTIFY changed)
    Q_PROPERTY(bool garland READ garland WRITE setGarland NOTIFY changed)
    Q_PROPERTY(bool snowfall READ snowfall WRITE setSnowfall NOTIFY changed)
    Q_PROPERTY(bool wallpaperTimes READ wallpaperTimes WRITE setWallpaperTimes NOTIFY changed)
    Q_PROPERTY(bool onWindows READ onWindows WRITE setOnWindows NOTIFY changed)
    Q_PROPERTY(bool sweep READ sweep WRITE setSweep NOTIFY changed)
    Q_PROPERTY(bool smartPause READ smartPause WRITE setSmartPause NOTIFY changed)
    Q_PROPERTY(int fpsMode READ fpsMode WRITE setFpsMode NOTIFY changed)
    Q_PROPERTY(bool axTrusted READ axTrusted NOTIFY changed)
    Q_PROPERTY(int wallpaper READ wallpaper WRITE setWallpaper NOTIFY changed)
    Q_PROPERTY(bool login READ login WRITE setLogin NOTIFY changed)
    Q_PROPERTY(QString weatherSummary READ weatherSummary NOTIFY changed)
    Q_PROPERTY(QString updateNewest READ updateNewest NOTIFY changed)
    Q_PROPERTY(double updateProgress READ updateProgress NOTIFY changed)
    Q_PROPERTY(QString updateError READ updateError NOTIFY changed)

public:
    // Loads the settings, listens for language changes and refreshes once. `shell` finds the running
    // shell at the moment of each call.
    explicit VeltaModel(UiServices services, ShellFinder shell = runningShell, QObject* parent = nullptr);

    // Re-reads the news, the updater, the pause, the smart pause, snowfall, real weather and its
    // summary. The other properties change only through their setters.
    void refresh();
    // The language menu's choice: none follows the system's language.
    void pickLanguage(std::optional<Lang> lang);

    // Why the smart pause hides the snow (its short title); none while it does not.
    const std::optional<QString>& hiddenWhy() const { return hiddenWhy_; }
    const QString& hiddenHeadline() const { return hiddenHeadline_; }
    const QString& hiddenComesBack() const { return hiddenComesBack_; }
    // The icon of the hidden-snow banner, by reason.
    Symbol hiddenIcon() const { return hiddenIcon_; }
    // The snow is switched on (not paused by the user).
    bool snowing() const { return snowing_; }
    void setSnowing(bool v);
    // The snow mode's raw value: 0 light, 1 steady, 2 blizzard. Other numbers are kept here and
    // stored as steady.
    int weather() const { return weather_; }
    void setWeather(int v);
    bool realWeather() const { return realWeather_; }
    void setRealWeather(bool v);
    // The news item to show as a banner.
    const std::optional<NewsItem>& news() const { return news_; }
    bool santa() const { return santa_; }
    void setSanta(bool v);
    bool birds() const { return birds_; }
    void setBirds(bool v);
    bool stars() const { return stars_; }
    void setStars(bool v);
    bool garland() const { return garland_; }
    void setGarland(bool v);
    bool snowfall() const { return snowfall_; }
    void setSnowfall(bool v);
    bool wallpaperTimes() const { return wallpaperTimes_; }
    void setWallpaperTimes(bool v);
    bool onWindows() const { return onWindows_; }
    void setOnWindows(bool v);
    bool sweep() const { return sweep_; }
    void setSweep(bool v);
    bool smartPause() const { return smartPause_; }
    void setSmartPause(bool v);
    // 0 automatic, 1 thirty frames per second, 2 sixty.
    int fpsMode() const { return fpsMode_; }
    void setFpsMode(int v);
    // X11 lets every client read the window list: always true.
    bool axTrusted() const { return axTrusted_; }
    // 0 the user's own picture, 100 + i the i-th picture of the catalogue.
    int wallpaper() const { return wallpaper_; }
    void setWallpaper(int v);
    // Start at login. After a switch the real state is read back, so a failed one shows as it is.
    bool login() const { return login_; }
    void setLogin(bool v);
    // The effective interface language.
    Lang lang() const { return lang_; }
    // One line on the real weather for the snow section.
    const QString& weatherSummary() const { return weatherSummary_; }
    UpdaterState updateState() const { return updateState_; }
    const QString& updateNewest() const { return updateNewest_; }
    // The download's fraction, always within 0 ... 1.
    double updateProgress() const { return updateProgress_; }
    // The Ukrainian key of the updater's last failure; empty when none.
    const QString& updateError() const { return updateError_; }

    // The services the views call (the updater's install, the news's dismissal, the support mail).
    const UiServices& services() const { return services_; }
    // The running shell, or null (no delegate): callers skip the call.
    ShellLink* shell() const { return shell_(); }

Q_SIGNALS:
    // Some property was assigned: emitted after the value is stored, before its effect runs; once at
    // the end of a refresh() that assigned any.
    void changed();

private:
    // Stores and publishes a value.
    template <class T> void publish(T& field, T value) {
        field = std::move(value);
        if (refreshing_ > 0)
            pendingChange_ = true;
        else
            Q_EMIT changed();
    }
    // Stores and publishes only a different value.
    template <class T> void publishIfDifferent(T& field, T value) {
        if (field != value) publish(field, std::move(value));
    }
    void setLang(Lang v) { publish(lang_, v); }

    UiServices services_;
    ShellFinder shell_;
    std::optional<QString> hiddenWhy_;
    QString hiddenHeadline_;
    QString hiddenComesBack_;
    Symbol hiddenIcon_ = Symbol::battery25;
    bool snowing_ = false;
    int weather_ = 1;
    bool realWeather_ = false;
    // True while refresh() runs: assigning realWeather then only mirrors the setting.
    bool syncing_ = false;
    // Nested refresh() calls under way (the shell may refresh from inside an effect), and whether one
    // of them assigned something: views hear of a refresh once.
    int refreshing_ = 0;
    bool pendingChange_ = false;
    std::optional<NewsItem> news_;
    bool santa_ = false;
    bool birds_ = false;
    bool stars_ = false;
    bool garland_ = false;
    bool snowfall_ = false;
    bool wallpaperTimes_ = false;
    bool onWindows_ = false;
    bool sweep_ = false;
    bool smartPause_ = false;
    int fpsMode_ = 0;
    bool axTrusted_ = true;
    int wallpaper_ = 0;
    bool login_ = false;
    Lang lang_;
    QString weatherSummary_;
    UpdaterState updateState_ = UpdaterState::idle;
    QString updateNewest_;
    double updateProgress_ = 0;
    QString updateError_;
};

// A fraction for display: within 0 ... 1, and 0 for a value that is not a number.
double clampedFraction(double fraction);

} // namespace flurrin
