#include "shell/OverlaySet.h"

#include "desktop/Screens.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "shell/LayerMode.h"

#include <QStringList>
#include <algorithm>

namespace flurrin {

namespace {

constexpr double rebuildDelay = 0.6;
constexpr double sleepDelay = 0.1;
constexpr double newSpaceFadeSeconds = 0.6;

QString rectText(const QRectF& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

OverlaySet::OverlaySet(Settings& settings, OverlayFactory& factory, Scheduler& scheduler,
                       std::function<void()> rebuildDue)
    : settings_(settings)
    , factory_(factory)
    , scheduler_(scheduler)
    , rebuildDue_(std::move(rebuildDue)) {}

OverlaySet::~OverlaySet() {
    closeAll();
}

QString OverlaySet::currentScreenKey() {
    QStringList parts;
    for (const Screen& s : Screens::list())
        parts << s.name + QLatin1Char(':') + rectText(s.frame) + QLatin1Char(':') + QString::number(s.scale);
    return parts.join(QLatin1Char('|'));
}

void OverlaySet::closeAll() {
    for (auto& o : overlays_)
        o->close();
    overlays_.clear();
}

void OverlaySet::rebuild(bool hidden) {
    screenKey_ = currentScreenKey();
    closeAll();
    if (!factory_.canShowOverlays()) {
        systemLog(QStringLiteral("No compositing manager runs on this display, so transparent windows would "
                                 "be painted black: the snow stays hidden until one starts."));
        return;
    }
    const qint64 layer = settings_.layer();
    for (const Screen& s : Screens::list())
        overlays_.push_back(factory_.make(s, layer));
    for (auto& o : overlays_) {
        o->setAlpha(hidden ? 0 : 1);
        o->orderFront();
    }
}

void OverlaySet::screensChanged() {
    const std::vector<Screen> screens = Screens::list();
    dlog([&] {
        QStringList parts;
        for (const Screen& s : screens)
            parts << rectText(s.frame) + QStringLiteral(" vis ") + rectText(s.visibleFrame);
        return QStringLiteral("screensChanged ") + parts.join(QStringLiteral(" | "));
    });
    if (!screenKey_.isEmpty() && currentScreenKey() == screenKey_) {
        for (auto& o : overlays_) {
            const auto it = std::find_if(screens.begin(), screens.end(),
                                         [&](const Screen& s) { return s.frame == o->screenFrame(); });
            if (it != screens.end()) o->send(overlay_command::VisibleFrame{it->visibleFrame});
        }
        return;
    }
    if (pendingRebuild_) scheduler_.cancel(*pendingRebuild_);
    pendingRebuild_ = scheduler_.after(rebuildDelay, [this] {
        pendingRebuild_.reset();
        rebuildDue_();
    });
}

void OverlaySet::spaceChanged() {
    send(overlay_command::CheckSpace{});
}

void OverlaySet::send(const OverlayCommand& command) {
    for (auto& o : overlays_)
        o->send(command);
}

bool OverlaySet::perWorkspace() const {
    return !layerMode(settings_.layer()).onAllDesktops();
}

bool OverlaySet::owns(std::uint32_t windowNumber) const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [&](const std::shared_ptr<Overlay>& o) { return o->windowNumber() == windowNumber; });
}

void OverlaySet::ensureSpaceOverlays(bool hidden) {
    if (!factory_.canShowOverlays()) return;
    const std::vector<Screen> screens = Screens::list();
    for (const Screen& d : screens) {
        std::vector<std::shared_ptr<Overlay>> matches;
        for (auto& o : overlays_)
            if (o->screenFrame() == d.frame && o->isOnActiveSpace()) matches.push_back(o);
        if (matches.empty()) {
            std::shared_ptr<Overlay> o = factory_.make(d, settings_.layer());
            o->setAlpha(0);
            o->orderFront();
            overlays_.push_back(o);
            if (!hidden) o->animateAlpha(1, newSpaceFadeSeconds, FadeCurve::linear);
        } else if (matches.size() > 1) {
            std::shared_ptr<Overlay> keep = matches.front();
            for (auto& m : matches)
                if (m->contentScore() > keep->contentScore()) keep = m;
            for (auto& m : matches) {
                if (m == keep) continue;
                m->close();
                std::erase(overlays_, m);
            }
        }
    }
    const std::size_t limit = overlaysPerDisplay * screens.size();
    while (overlays_.size() > limit) {
        const auto it = std::find_if(overlays_.begin(), overlays_.end(),
                                     [](const std::shared_ptr<Overlay>& o) { return !o->isOnActiveSpace(); });
        if (it == overlays_.end()) break;
        (*it)->close();
        overlays_.erase(it);
    }
}

void OverlaySet::updateActivity(bool hidden) {
    for (auto& o : overlays_) {
        if (hidden) {
            setViewPaused(*o, true);
        } else if (o->isOnActiveSpace() || o->isVisible()) {
            o->sleepPending = false;
            o->send(overlay_command::Asleep{false});
            setViewPaused(*o, false);
        } else {
            sleepGently(o);
        }
    }
    animating_ = !hidden && std::any_of(overlays_.begin(), overlays_.end(),
                                        [](const std::shared_ptr<Overlay>& o) { return !o->isPaused(); });
}

void OverlaySet::sleepGently(const std::shared_ptr<Overlay>& o) {
    if (o->isPaused() || o->sleepPending) return;
    o->sleepPending = true;
    o->send(overlay_command::WillSleep{});
    scheduler_.after(sleepDelay, [weak = std::weak_ptr<Overlay>(o)] {
        const std::shared_ptr<Overlay> overlay = weak.lock();
        if (!overlay || !overlay->sleepPending) return;
        overlay->sleepPending = false;
        if (!overlay->isOnActiveSpace() && !overlay->isVisible() && !overlay->isPaused()) {
            overlay->setPaused(true);
            dlog([&] { return QStringLiteral("activity #%1 asleep").arg(overlay->windowNumber()); });
        }
    });
}

void OverlaySet::setViewPaused(Overlay& o, bool paused) {
    if (o.isPaused() == paused) return;
    o.setPaused(paused);
    dlog([&] {
        return QStringLiteral("activity #%1 active %2 occl %3 alpha %4 paused %5")
            .arg(o.windowNumber())
            .arg(o.isOnActiveSpace() ? u"true" : u"false")
            .arg(o.isVisible() ? u"true" : u"false")
            .arg(o.alpha())
            .arg(paused ? u"true" : u"false");
    });
}

} // namespace flurrin
