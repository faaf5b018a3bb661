/*
 * Keeps each display's desktop picture in step with the chosen theme, or restores the user's own
 * picture when no theme is chosen. applySystemWallpaper() reads the desktop asynchronously.
 * applyWith() then picks each display's target through timedURL(), which gives a phase picture, a
 * blend or the cover copied into parts_.folder. It changes the picture through setDesktopSoftly(),
 * which can cover the swap with a veil of the old picture. Work on blendQueue_, veilQueue_ and
 * tidyQueue_ hands its follow-up back to context_ through queued calls. A delayed tidy gathers the
 * picture names every desktop uses, plus recent ones, for tidyFolder().
 */
#include "wallpaper/LiveWallpaper.h"

#include "foundation/Clock.h"
#include "foundation/Settings.h"
#include "wallpaper/PictureBlend.h"
#include "wallpaper/ResourceBundle.h"
#include "wallpaper/SafeIndex.h"
#include "wallpaper/ThemeFiles.h"
#include "wallpaper/ThemeSource.h"
#include "wallpaper/village/VillageSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonObject>

namespace flurrin {

namespace {

// The picture with its larger side at most `longest` pixels; a smaller one is not enlarged.
QImage decodeAtMost(const QString& path, int longest) {
    // The size comes first, so a large picture is decoded straight at the smaller size: 6000x4000
    // with `longest` 2560 comes out at 2560x1706. Auto-transform applies the file's stored
    // orientation. A size that can't be read skips scaling, and a failed read gives a null image.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > longest)
        reader.setScaledSize(size.scaled(longest, longest, Qt::KeepAspectRatio));
    return reader.read();
}

// The remembered user pictures, as the settings keep them: a file path, or the whole DesktopPicture.
std::map<QString, DesktopPicture> rememberedPictures(const QJsonObject& stored) {
    // Only string values are kept, so a malformed entry in the pictures or options maps is dropped
    // rather than turned into an empty text.
    const auto texts = [](const QJsonObject& object) {
        std::map<QString, QString> map;
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.value().isString()) map[it.key()] = it.value().toString();
        return map;
    };
    std::map<QString, DesktopPicture> pictures;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // A plain string entry gives an empty object here, so its pictures and options stay empty;
        // an entry without a usable path is skipped.
        const QJsonObject whole = it.value().toObject();
        const QString path =
            it.value().isString() ? it.value().toString() : whole.value(QLatin1String("path")).toString();
        if (path.isEmpty()) continue;
        pictures[it.key()] = {path, texts(whole.value(QLatin1String("pictures")).toObject()),
                              texts(whole.value(QLatin1String("options")).toObject())};
    }
    return pictures;
}

QJsonObject storedPictures(const std::map<QString, DesktopPicture>& pictures) {
    const auto object = [](const std::map<QString, QString>& map) {
        QJsonObject json;
        for (const auto& [key, value] : map)
            json.insert(key, value);
        return json;
    };
    QJsonObject stored;
    for (const auto& [display, picture] : pictures) {
        // A picture with no extra pictures and no options is stored as its bare path, a form
        // rememberedPictures() also reads. A round trip therefore gives back equal maps, and
        // applyWith() writes only on a real change.
        if (picture.pictures.empty() && picture.options.empty())
            stored.insert(display, picture.path);
        else
            stored.insert(display, QJsonObject{{QStringLiteral("path"), picture.path},
                                               {QStringLiteral("pictures"), object(picture.pictures)},
                                               {QStringLiteral("options"), object(picture.options)}});
    }
    return stored;
}

// The names of every picture file the desktop shows or names.
void addNames(QSet<QString>& names, const DesktopPictureState& state) {
    for (const auto& [display, picture] : state.shown) {
        // Only file names are kept, not whole paths, the same form in which recent_.add() records
        // them in applyWith().
        names.insert(QFileInfo(picture.path).fileName());
        for (const auto& [name, path] : picture.pictures)
            names.insert(QFileInfo(path).fileName());
    }
    for (const QString& path : state.configured.value_or(QStringList{}))
        names.insert(QFileInfo(path).fileName());
}

} // namespace

struct LiveWallpaper::ActiveVeil {
    // Pairs a shown veil with its display, so the end of its fade can clear that display from
    // veiling_ and drop this entry from veils_.
    QString displayId;
    std::unique_ptr<Veil> veil;
};

LiveWallpaper::LiveWallpaper(LiveWallpaperParts parts, LiveWallpaperTiming timing)
    : parts_(std::move(parts))
    , timing_(timing)
    , pictures_([this] { return parts_.themes.list(); })
    , stamps_(parts_.stampsPath) {
    // Without a phase source in `parts`, the phase is taken from the wall clock at each call.
    if (!parts_.phaseNow) parts_.phaseNow = [] { return WallTime::phase(clock().wall()); };
    tidyTimer_.setSingleShot(true);
    QObject::connect(&tidyTimer_, &QTimer::timeout, &context_, [this] { tidy(false); });
}

LiveWallpaper::~LiveWallpaper() = default;

void LiveWallpaper::applySystemWallpaper() {
    const qint64 code = parts_.settings.wallpaper();
    // The refresh timer is made at most once and keeps firing for the object's life; codes from
    // 100 up stand for theme index code - 100.
    if (code >= 100 && !refresh_) {
        // Once a theme was chosen in this process the timer keeps the pictures current; later ticks with
        // no theme restore the user's pictures.
        refresh_ = std::make_unique<QTimer>();
        QObject::connect(refresh_.get(), &QTimer::timeout, &context_, [this] { applySystemWallpaper(); });
        refresh_->start(timing_.refreshMs);
    }
    // The desktop is read asynchronously: a request meanwhile runs once more when the read is in.
    if (reading_) {
        applyAgain_ = true;
        return;
    }
    reading_ = true;
    // The display list taken now is the one applied, even if the displays change while the read is
    // out.
    const std::vector<PictureDisplay> displays = parts_.displays();
    parts_.desktop.read(displays, [this, displays](const DesktopPictureState& state) {
        reading_ = false;
        applyWith(displays, state);
        if (std::exchange(applyAgain_, false)) applySystemWallpaper();
    });
}

void LiveWallpaper::applyWith(const std::vector<PictureDisplay>& displays, const DesktopPictureState& state) {
    const qint64 code = parts_.settings.wallpaper();
    const std::map<QString, DesktopPicture> stored =
        rememberedPictures(parts_.settings.value(SettingKeys::originalWallpapers));
    // Starts from the stored originals; the loop replaces or adds entries, and the setting is
    // written back only if something changed.
    std::map<QString, DesktopPicture> originals = stored;

    for (const PictureDisplay& display : displays) {
        const auto shown = state.shown.find(display.id);
        const std::optional<QString> current =
            shown != state.shown.end() ? std::optional<QString>(shown->second.path) : std::nullopt;
        if (code >= 100) {
            const long long index = code - 100;
            const auto theme = safeAt(parts_.themes.list(), index);
            // A theme that exists but is not ready starts its download; an index with no theme
            // gets nullopt from timedURL() below and is skipped as well.
            if (theme && !parts_.themes.ready(theme->id)) {
                // This display keeps its picture until the download lands and applies again.
                parts_.themes.download(theme->id, {});
                continue;
            }
            const auto target = timedURL(index);
            // No target also covers a blend still rendering, whose completion applies again.
            if (!target) continue;
            // The user's own picture is remembered each time ours is about to replace it; what the desktop
            // keeps beside it never includes one of ours.
            if (current && !ours(*current)) {
                DesktopPicture own = shown->second;
                // Extra pictures that are ours are dropped, so a later restore never brings one of
                // our files back.
                std::erase_if(own.pictures, [this](const auto& entry) { return ours(entry.second); });
                originals[display.id] = std::move(own);
            }
            // Already showing the target: nothing is set, and no name is added to recent_.
            if (current == target) continue;
            // Recorded with the time, so tidy() counts the name as in use until prune() drops it.
            recent_.add(QFileInfo(*target).fileName(), clock().wall());
            scheduleTidy();
            setDesktopSoftly(display, {*target, {}, {}}, PictureFit::fill, current);
        } else if (const auto own = originals.find(display.id);
                   current && ours(*current) && own != originals.end()) {
            // With no theme, only a display still showing one of our files that has a remembered
            // original is changed back; a user's own picture is left alone.
            scheduleTidy();
            setDesktopSoftly(display, own->second, PictureFit::restore, current);
        }
    }
    if (originals != stored) parts_.settings.set(SettingKeys::originalWallpapers, storedPictures(originals));
    // The first apply always schedules a tidy, even when nothing changed.
    if (!std::exchange(tidiedOnce_, true)) scheduleTidy();
}

void LiveWallpaper::snapshot(QSize size, double unixSeconds, const QString& path) {
    snapshotVillage(QSizeF(size), unixSeconds, path);
}

std::optional<QString> LiveWallpaper::pictureURL(long long index) const {
    const auto theme = safeAt(parts_.themes.list(), index);
    if (!theme) return std::nullopt;
    return ThemeFiles::url(theme->id, theme->cover, parts_.bundle);
}

std::optional<QString> LiveWallpaper::stableURL(long long index) {
    const auto cover = pictureURL(index);
    if (!cover) return std::nullopt;
    // This index has a theme, or pictureURL() would have returned nullopt above.
    const ThemeInfo theme = *safeAt(parts_.themes.list(), index);
    return copyInto(*cover, PictureNames::copyName(theme.id, theme.cover, PictureNames::tag(*cover)));
}

std::optional<QString> LiveWallpaper::timedURL(long long index) {
    const auto theme = safeAt(parts_.themes.list(), index);
    if (!theme) return std::nullopt;
    const QString& id = theme->id;
    // Timed pictures are used only when the setting is on and the theme has a "day" picture;
    // otherwise the cover is used.
    if (!parts_.settings.wallpaperTimes() || !ThemeFiles::url(id, QStringLiteral("day"), parts_.bundle))
        return stableURL(index);
    const DayPhase phase = parts_.phaseNow();
    const auto from = ThemeFiles::url(id, phase.from, parts_.bundle);
    if (!from) return stableURL(index);
    // At a phase boundary (fraction 0) the phase's own picture is copied, and no blend is needed.
    if (phase.fraction == 0)
        return copyInto(*from, PictureNames::copyName(id, phase.from, PictureNames::tag(*from)));

    const auto to = ThemeFiles::url(id, phase.to, parts_.bundle);
    // The name is built from both phase names, the fraction and the tags, with an empty tag when
    // there is no `to` picture; a file already under that name is used as it is.
    const QString name =
        PictureNames::blendName(id, phase.from, phase.to, phase.fraction, PictureNames::tag(*from),
                                to ? PictureNames::tag(*to) : QString());
    const QString target = parts_.folder + u'/' + name;
    if (QFileInfo(target).isFile()) return target;
    // With no `to` picture and no finished blend, the cover stands in.
    if (!to) return stableURL(index);
    // Rendered off the main thread; its completion applies again and then finds the file.
    if (!blending_.contains(name)) startBlend(*from, *to, target, phase.fraction);
    // Nothing yet: this display keeps its current picture for now.
    return std::nullopt;
}

std::optional<QString> LiveWallpaper::copyInto(const QString& source, const QString& name) {
    const QString target = parts_.folder + u'/' + name;
    // An existing file under the name is reused without copying again.
    if (QFileInfo(target).isFile()) return target;
    QDir().mkpath(parts_.folder);
    // Through a working file: a process killed mid-copy leaves no truncated picture under the name.
    const QString working = parts_.folder + u'/' + PictureNames::workingName(name);
    // A working file left from an earlier attempt is removed first, since QFile::copy does not
    // overwrite.
    QFile::remove(working);
    if (!QFile::copy(source, working)) return std::nullopt;
    // On either failure no path is returned, and the display is skipped this round.
    if (!stamps_.moveIntoPlace(working, target)) return std::nullopt;
    return target;
}

void LiveWallpaper::startBlend(const QString& from, const QString& to, const QString& target,
                               double fraction) {
    const QString name = QFileInfo(target).fileName();
    // Keyed by file name, the same name timedURL() checks, so only one render runs per name at a
    // time.
    blending_.insert(name);
    ++blendsStarted_;
    QDir().mkpath(parts_.folder);
    blendQueue_.async([this, from, to, target, fraction, name] {
        renderBlend(from, to, target, fraction, stamps_);
        // The follow-up is queued onto context_, so blending_ is changed there and not on the
        // worker.
        QMetaObject::invokeMethod(
            &context_,
            [this, target, name] {
                blending_.remove(name);
                // A failed blend is tried again by the next apply, never in a loop of its own.
                if (QFileInfo(target).isFile()) applySystemWallpaper();
            },
            Qt::QueuedConnection);
    });
}

void LiveWallpaper::setDesktop(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
                               std::function<void()> then) {
    // Queued, so sets reach the desktop strictly one after another, in the order they were
    // requested.
    sets_.push_back({display, picture, fit, std::move(then)});
    startNextSet();
}

// One set at a time, in the order asked.
void LiveWallpaper::startNextSet() {
    if (settingNow_ || sets_.empty()) return;
    PendingSet next = std::move(sets_.front());
    sets_.pop_front();
    settingNow_ = true;
    // The success flag is ignored: the follow-up runs either way, and then the next queued set
    // starts.
    parts_.desktop.set(next.display, next.picture, next.fit, [this, then = std::move(next.then)](bool) {
        settingNow_ = false;
        if (then) then();
        startNextSet();
    });
}

void LiveWallpaper::setDesktopSoftly(const PictureDisplay& display, const DesktopPicture& picture,
                                     PictureFit fit, const std::optional<QString>& old) {
    if (veiling_.contains(display.id)) return; // the next apply makes this change
    // A plain set happens when veils are unavailable, when there is no old picture, when the
    // picture does not change, or when the old file is gone.
    if (!parts_.veils || !parts_.veils->available() || !old || *old == picture.path ||
        !QFileInfo(*old).isFile()) {
        setDesktop(display, picture, fit);
        return;
    }
    veiling_.insert(display.id);
    const QRect pixels = display.pixels();
    // The old picture is decoded no larger than the display's longest side, for example 2560 for a
    // 2560x1440 display.
    const int longest = std::max(pixels.width(), pixels.height());
    veilQueue_.async([this, display, picture, fit, oldPath = *old, longest] {
        QImage image = decodeAtMost(oldPath, longest);
        QMetaObject::invokeMethod(
            &context_,
            [this, display, picture, fit, image = std::move(image)] {
                // Back on context_: a picture that failed to decode, or veils gone meanwhile, fall
                // back to a plain set.
                if (image.isNull() || !parts_.veils->available()) {
                    veiling_.remove(display.id);
                    setDesktop(display, picture, fit);
                    return;
                }
                auto active = std::make_unique<ActiveVeil>();
                active->displayId = display.id;
                active->veil = parts_.veils->show(display, image);
                // The raw pointer stays valid in the callbacks below, because veils_ owns the
                // entry until the final queued erase.
                ActiveVeil* veil = active.get();
                veils_.push_back(std::move(active));
                // The order is: veil up, wait veilSetDelayMs, set the desktop, wait
                // veilFadeDelayMs after the set completes, then fade over veilFadeMs. Only after
                // that is the display free for another softened change.
                QTimer::singleShot(timing_.veilSetDelayMs, &context_, [this, display, picture, fit, veil] {
                    setDesktop(display, picture, fit, [this, veil] {
                        QTimer::singleShot(timing_.veilFadeDelayMs, &context_, [this, veil] {
                            veil->veil->fadeOut(timing_.veilFadeMs, [this, veil] {
                                // Out of the fade's own signal before the window goes.
                                QMetaObject::invokeMethod(
                                    &context_,
                                    [this, veil] {
                                        veiling_.remove(veil->displayId);
                                        std::erase_if(veils_,
                                                      [veil](const auto& v) { return v.get() == veil; });
                                    },
                                    Qt::QueuedConnection);
                            });
                        });
                    });
                });
            },
            Qt::QueuedConnection);
    });
}

QImage LiveWallpaper::thumbnail(long long index, double width) {
    const auto theme = safeAt(parts_.themes.list(), index);
    // Cached per theme and width to one decimal, so width 160 gives the key id + "-160.0"; an
    // unknown index looks up a "?" key but returns empty.
    const QString key = (theme ? theme->id : QStringLiteral("?")) + u'-' + QString::number(width, 'f', 1);
    if (const auto it = thumbs_.constFind(key); it != thumbs_.cend()) return *it;
    if (!theme) return {};
    auto source = ThemeFiles::thumbURL(theme->id, parts_.bundle);
    // A theme without a thumbnail of its own falls back to its cover.
    if (!source) source = pictureURL(index);
    if (!source) return {};
    // At most twice the width on the larger side.
    const QImage image = decodeAtMost(*source, static_cast<int>(width * 2));
    // Failures are not cached, so the next call tries again.
    if (image.isNull()) return {};
    thumbs_.insert(key, image);
    return image;
}

void LiveWallpaper::scheduleTidy() {
    if (tidyTimer_.isActive()) return;
    // A running timer is left alone, so the first request sets the time; tidyDelay is in seconds,
    // so 2.5 gives 2500 ms.
    tidyTimer_.start(static_cast<int>(timing_.tidyDelay * 1000));
}

void LiveWallpaper::tidy(bool wait, std::function<void()> done) {
    // When not waiting, a veil or blend in progress postpones the tidy, but `done` still runs at
    // once.
    if (!wait && (veiling() || blending())) {
        scheduleTidy();
        if (done) done();
        return;
    }
    const double now = clock().wall();
    // Recent names are kept for at least 60 seconds, or for tidyMinAge if that is longer.
    recent_.prune(now - std::max(60.0, timing_.tidyMinAge));
    parts_.desktop.read(
        parts_.displays(), [this, now, wait, done = std::move(done)](const DesktopPictureState& state) {
            // Without knowing what the desktop names, nothing may be taken as unused.
            if (!state.configured) {
                if (done) done();
                return;
            }
            // The names kept are those set recently, plus every name this desktop and each other
            // desktop shows or lists.
            QSet<QString> named = recent_.names();
            addNames(named, state);
            readOtherDesktops(0, std::move(named), [this, now, wait, done](const QSet<QString>& inUse) {
                auto run = [this, inUse, now] {
                    tidyFolder(parts_.folder, inUse, now, timing_.tidyMinAge, stamps_, recent_);
                };
                // With `wait`, this thread blocks until tidyFolder finishes and calls `done`
                // directly; otherwise `done` is queued back onto context_.
                if (wait) {
                    tidyQueue_.async(run);
                    tidyQueue_.waitForDone();
                    if (done) done();
                    return;
                }
                tidyQueue_.async([this, run, done] {
                    run();
                    if (done) QMetaObject::invokeMethod(&context_, done, Qt::QueuedConnection);
                });
            });
        });
}

void LiveWallpaper::readOtherDesktops(std::size_t next, QSet<QString> inUse,
                                      std::function<void(QSet<QString>)> done) {
    // Other desktops are read one after another, each callback starting the next; with none left,
    // `done` gets the names gathered so far.
    if (next >= parts_.otherDesktops.size()) {
        done(std::move(inUse));
        return;
    }
    parts_.otherDesktops[next]->read(parts_.displays(),
                                     [this, next, inUse = std::move(inUse),
                                      done = std::move(done)](const DesktopPictureState& state) mutable {
                                         addNames(inUse, state);
                                         readOtherDesktops(next + 1, std::move(inUse), std::move(done));
                                     });
}

} // namespace flurrin
