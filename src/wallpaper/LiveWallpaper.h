#pragma once

#include "foundation/SerialQueue.h"
#include "foundation/WallTime.h"
#include "platform/DesktopPictures.h"
#include "wallpaper/LiveWallpaperService.h"
#include "wallpaper/PictureNames.h"
#include "wallpaper/PictureStamps.h"
#include "wallpaper/PictureTidy.h"
#include "wallpaper/ThemePictures.h"
#include "wallpaper/Veil.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace flurrin {

class ResourceBundle;
class Settings;
class ThemeSource;

// Delays of the live wallpaper, in milliseconds unless named otherwise.
struct LiveWallpaperTiming {
    int refreshMs = 60000;
    // VELTA_TIDY_DELAY and VELTA_TIDY_AGE, in seconds.
    double tidyDelay = secondsFromEnvironment("VELTA_TIDY_DELAY", 120);
    double tidyMinAge = secondsFromEnvironment("VELTA_TIDY_AGE", 900);
    int veilSetDelayMs = 150;
    int veilFadeDelayMs = 1000;
    int veilFadeMs = 3000;
};

// What the live wallpaper works with; app/ wires the real ones, tests fakes.
struct LiveWallpaperParts {
    Settings& settings;
    ThemeSource& themes;
    DesktopPictures& desktop;
    const ResourceBundle& bundle;
    // The displays now, in order.
    std::function<std::vector<PictureDisplay>()> displays;
    // Null: every picture is set directly.
    Veils* veils = nullptr;
    // The phase of the day now.
    std::function<DayPhase()> phaseNow;
    QString folder;     // the generated pictures
    QString stampsPath; // the stamp table
    // The desktops not in use whose settings may still name our pictures (a session of another desktop
    // set them): tidying keeps what they name. One that cannot be read names nothing.
    std::vector<DesktopPictures*> otherDesktops = {};
};

// Decides which picture goes on which display and when. With a theme chosen every display shows its
// picture for the phase of the day (a copy of a phase picture, or a quarter-step blend rendered off the
// main thread), or its cover when time-of-day pictures are off; each change fades in behind a veil.
// With no theme, a display that still shows one of our pictures gets the user's own picture back.
// Generated pictures carry fixed stamps, and the ones nothing uses are tidied away. Main thread.
class LiveWallpaper final : public LiveWallpaperService {
public:
    explicit LiveWallpaper(LiveWallpaperParts parts, LiveWallpaperTiming timing = {});
    ~LiveWallpaper() override;

    std::optional<std::vector<Picture>> pictures() const override { return pictures_.pictures(); }
    QStringList legacyFiles() const override { return pictures_.legacyFiles(); }
    void applySystemWallpaper() override;
    void rebuild() override { applySystemWallpaper(); }
    DayPhase phase(double unixSeconds) const override { return WallTime::phase(unixSeconds); }
    void snapshot(QSize size, double unixSeconds, const QString& path) override;

    // The cover picture of the theme at `index`, when it can be found.
    std::optional<QString> pictureURL(long long index) const;
    // The theme's tile: its thumbnail (else its cover) with the larger side at most twice `width`
    // pixels; cached for the process. A null image when there is none.
    QImage thumbnail(long long index, double width = 54);

    // Tidies the picture folder now (wait) or after the delay, postponed while veils or blends run.
    // `done` runs when the run has finished or was skipped.
    void scheduleTidy();
    void tidy(bool wait, std::function<void()> done = {});

    // The work still under way, for the tick process.
    bool blending() const { return !blending_.isEmpty(); }
    bool veiling() const { return !veiling_.isEmpty(); }
    bool setting() const { return settingNow_ || !sets_.empty(); }
    bool applying() const { return reading_; }
    // How many blends this instance has started.
    int blendsStarted() const { return blendsStarted_; }

    PictureStamps& stamps() { return stamps_; }
    const RecentPictures& recentlySet() const { return recent_; }

private:
    struct PendingSet {
        PictureDisplay display;
        DesktopPicture picture;
        PictureFit fit;
        std::function<void()> then;
    };
    struct ActiveVeil;

    void applyWith(const std::vector<PictureDisplay>& displays, const DesktopPictureState& state);
    std::optional<QString> timedURL(long long index);
    std::optional<QString> stableURL(long long index);
    // Copies a theme picture into the folder under `name` (through a working file), stamped.
    std::optional<QString> copyInto(const QString& source, const QString& name);
    void setDesktop(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
                    std::function<void()> then = {});
    void startNextSet();
    void setDesktopSoftly(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
                          const std::optional<QString>& old);
    bool ours(const QString& path) const { return PictureNames::isGenerated(path, parts_.folder); }
    // Adds what the desktops not in use name to `inUse`, reading them one after another from `next` on.
    void readOtherDesktops(std::size_t next, QSet<QString> inUse, std::function<void(QSet<QString>)> done);
    void startBlend(const QString& from, const QString& to, const QString& target, double fraction);

    LiveWallpaperParts parts_;
    LiveWallpaperTiming timing_;
    ThemePictures pictures_;
    PictureStamps stamps_;
    RecentPictures recent_;
    QObject context_; // queued steps and timers die with the instance
    std::unique_ptr<QTimer> refresh_;
    QTimer tidyTimer_;
    bool tidiedOnce_ = false;
    bool reading_ = false;
    bool applyAgain_ = false;
    int blendsStarted_ = 0;
    QSet<QString> blending_;
    QSet<QString> veiling_;
    std::vector<std::unique_ptr<ActiveVeil>> veils_;
    std::deque<PendingSet> sets_;
    bool settingNow_ = false;
    QHash<QString, QImage> thumbs_;
    // Declared last: destroyed first, so no worker outlives what it hands back to.
    SerialQueue blendQueue_{QStringLiteral("flurrin.wallpaper.blend")};
    SerialQueue veilQueue_{QStringLiteral("flurrin.wallpaper.veil")};
    SerialQueue tidyQueue_{QStringLiteral("flurrin.wallpaper.tidy")};
};

} // namespace flurrin
