#include "scene/PerfWindow.h"

#include <algorithm>

namespace flurrin {

PerfWindow::Result PerfWindow::frame(double now, int currentFPS, bool inOverview) {
    if (lastFrame_ > 0 && now - lastFrame_ > 0.1) stall_ = true;
    lastFrame_ = now;
    ++frames_;

    if (start_ == 0 || currentFPS != target_ || inOverview) {
        start_ = now;
        frames_ = 0;
        target_ = currentFPS;
        stall_ = false;
        return {};
    }
    const double elapsed = now - start_;
    if (elapsed < 4) return {};

    const bool stalled = stall_;
    const int frames = frames_;
    start_ = now;
    frames_ = 0;
    stall_ = false;
    // Windows that ran long or held a gap (a paused view, a busy machine) say nothing about speed.
    if (elapsed > 6 || stalled) return {};

    Result result;
    result.fps = frames / elapsed;
    result.target = currentFPS;
    if (result.fps < 0.72 * currentFPS) {
        ++bad_;
        if (bad_ >= 2 && scale_ > minScale) {
            bad_ = 0;
            scale_ = std::max(scale_ * 0.85, minScale);
            result.change = Change::lowered;
        }
    } else {
        bad_ = 0;
        if (result.fps > 0.9 * currentFPS && scale_ < 1) {
            scale_ = std::min(scale_ * 1.15, 1.0);
            result.change = Change::raised;
        }
    }
    return result;
}

int chooseFPS(long long fpsMode, bool busy, bool snowfall) {
    if (fpsMode == 1) return 30;
    if (fpsMode == 2) return 60;
    return busy || snowfall ? 60 : 30;
}

} // namespace flurrin
