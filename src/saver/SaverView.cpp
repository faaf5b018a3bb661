#include "saver/SaverView.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "platform/SaverWindow.h"
#include "platform/WindowPresenter.h"
#include "saver/SaverArt.h"
#include "sprite/SpriteWindow.h"

#include <cmath>
#include <cstdio>

namespace flurrin {
namespace {

constexpr int tracedStamps = 240;
// Seconds over which the debug log reports the frame rate.
constexpr double rateWindow = 4;

} // namespace

SaverView::SaverView(SaverWindow& window, std::unique_ptr<WindowPresenter> presenter,
                     SaverScene::Services services, Options options)
    : window_(window)
    , presenter_(std::move(presenter))
    , art_(*services.art)
    , trace_(services.trace)
    , options_(options) {
    const QSizeF size = pointsSize();
    scene_ = std::make_shared<SaverScene>(size, std::move(services));
    scene_->preview = size.width() < previewBelow.width() || size.height() < previewBelow.height();
    scene_->startAge = options_.startAge;
    scene_->santaDelay = options_.santaDelay;
    scene_->pixelsPerPoint = window_.devicePixelRatio();
    art_.setShownSize(QSizeF(window_.size() * SaverScene::deepestZoom).toSize());
    scene_->setup();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        frame();
        schedule();
    });
}

SaverView::~SaverView() = default;

QSizeF SaverView::pointsSize() const {
    return QSizeF(window_.size()) / std::max(window_.devicePixelRatio(), 0.01);
}

void SaverView::start(std::function<void()> gone) {
    window_.start({[this] { windowChanged(); }, std::move(gone)});
    const double rate = window_.refreshRate();
    period_ = 1 / (rate > 0 ? rate : defaultRate);
    if (trace_)
        trace_(QStringLiteral("startAnimation preview=%1 frame=(0.0, 0.0, %2, %3)")
                   .arg(scene_->preview ? QStringLiteral("true") : QStringLiteral("false"))
                   .arg(scene_->size().width(), 0, 'f', 1)
                   .arg(scene_->size().height(), 0, 'f', 1));
    due_ = clock().media();
    rateSince_ = due_;
    timer_.start(0);
}

void SaverView::windowChanged() {
    scene_->setSize(pointsSize());
    art_.setShownSize(QSizeF(window_.size() * SaverScene::deepestZoom).toSize());
    renderer_.invalidate();
}

void SaverView::frame() {
    ++frames_;
    if ((frames_ == 1 || frames_ == 300) && trace_) trace_(QStringLiteral("frame #%1").arg(frames_));
    const double now = clock().media();
    const double previous = stamps_.last();
    const double stamp = stamps_.next(now, period_);
    if (options_.traceStamps && frames_ <= tracedStamps) {
        std::printf("stamp %d: step %.2f ms, ahead %.2f ms, anchor no\n", frames_, (stamp - previous) * 1000,
                    (stamp - now) * 1000);
        std::fflush(stdout);
    }
    scene_->update(stamp);
    if (stamp - rateSince_ >= rateWindow) {
        dlog([&] {
            return QStringLiteral("saver: fps %1")
                .arg((frames_ - rateFrames_) / (stamp - rateSince_), 0, 'f', 1);
        });
        rateSince_ = stamp;
        rateFrames_ = frames_;
    }
    if (!presentScene(renderer_, *scene_, scene_->size().toSize(), window_.devicePixelRatio(), *presenter_,
                      SpriteWindow::Flush::Adaptive))
        renderer_.invalidate();
}

void SaverView::schedule() {
    // Paced on the display's refreshes; a frame that ran late starts the count again from now.
    const double now = clock().media();
    due_ += period_;
    if (due_ < now) due_ = now;
    timer_.start(static_cast<int>(std::lround((due_ - now) * 1000)));
}

} // namespace flurrin
