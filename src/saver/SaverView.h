#pragma once

#include "saver/FrameStamps.h"
#include "saver/SaverScene.h"
#include "sprite/Renderer.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace flurrin {

class SaverArt;
class SaverWindow;
class WindowPresenter;

// Runs the screen saver's scene in a window: sizes the scene to the window, steps it once per display
// refresh with the time the frame will be shown at, and puts what changed on the screen. Main thread.
class SaverView final : public QObject {
public:
    struct Options {
        double startAge = 0;
        std::optional<double> santaDelay;
        // Print the first 240 frames' stamps to standard output.
        bool traceStamps = false;
    };
    // A window smaller than this (in points) either way shows the preview.
    static constexpr QSizeF previewBelow{640, 400};
    // When the display's refresh rate is unknown.
    static constexpr double defaultRate = 60;

    // `presenter` (not null) puts the frames on the screen.
    SaverView(SaverWindow& window, std::unique_ptr<WindowPresenter> presenter, SaverScene::Services services,
              Options options);
    ~SaverView() override;

    // Starts the frames; `gone` runs when the window goes away.
    void start(std::function<void()> gone);
    // One frame now (the timer calls it; so do tests).
    void frame();

    const SaverScene& scene() const { return *scene_; }
    int frames() const { return frames_; }
    // Seconds between two refreshes of the display the window is on.
    double period() const { return period_; }

private:
    QSizeF pointsSize() const;
    void windowChanged();
    void schedule();

    SaverWindow& window_;
    std::unique_ptr<WindowPresenter> presenter_;
    std::shared_ptr<SaverScene> scene_;
    SaverArt& art_;
    std::function<void(const QString&)> trace_;
    Options options_;
    Renderer renderer_;
    FrameStamps stamps_;
    QTimer timer_;
    double period_ = 1 / defaultRate;
    double due_ = 0;
    int frames_ = 0;
    double rateSince_ = 0;
    int rateFrames_ = 0;
};

} // namespace flurrin
