#pragma once

namespace flurrin {

// Measures the frame rate actually reached over 4 s windows and moves the performance scale between
// 0.5 and 1: down by 15 % after two low windows in a row, up by 15 % after each fast one.
class PerfWindow {
public:
    static constexpr double minScale = 0.5;

    // What a closed window decided, for the log line.
    enum class Change { none, lowered, raised };
    struct Result {
        Change change = Change::none;
        double fps = 0;
        int target = 0;
    };

    // Counts one frame at media time `now`. A new window starts while the frame rate changed or the
    // overview shows.
    Result frame(double now, int currentFPS, bool inOverview);

    double scale() const { return scale_; }
    int badWindows() const { return bad_; }

private:
    double scale_ = 1;
    int frames_ = 0;
    double start_ = 0;
    int bad_ = 0;
    int target_ = 0;
    double lastFrame_ = 0;
    bool stall_ = false;
};

// 30 or 60 frames per second by the fpsMode setting (1: 30, 2: 60, else automatic).
int chooseFPS(long long fpsMode, bool busy, bool snowfall);

} // namespace flurrin
