#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace flurrin {

class GuideView;
class Scheduler;
class VeltaModel;

// The welcome guide's window: one at a time, made by show() and kept while the guide is under way.
// Closing it with the window manager's button only hides it, so the next show() brings back the same
// page and ticks; finishing the guide (its Skip or last button) closes and drops it, and the next
// show() starts afresh. The guide borrows the main window's model, so the setup page's changes show
// there at once. Main thread only.
class WelcomeWindow final {
public:
    // `scheduler` runs the guide's drift retries and must outlive this object.
    WelcomeWindow(VeltaModel& m, Scheduler& scheduler);
    ~WelcomeWindow();
    WelcomeWindow(const WelcomeWindow&) = delete;
    WelcomeWindow& operator=(const WelcomeWindow&) = delete;

    // The window is there and shown.
    bool isOpen() const;
    // Brings the window, when there is one, to the front.
    void front();
    // Fronts the kept window as it is, or makes one at `startPage` (clamped) and switches the snow on
    // when the user had paused it. `onDock` is the setup page's permission button.
    void show(bool showDockButton, int startPage, std::function<void()> onDock);

    // The window and its view, or null while there is none.
    QWidget* window() const { return window_.get(); }
    GuideView* view() const { return view_; }

private:
    // Closes and drops the window; it goes once the event that finished the guide is done.
    void drop();

    VeltaModel& m_;
    Scheduler& scheduler_;
    std::unique_ptr<QWidget> window_;
    GuideView* view_ = nullptr;
};

} // namespace flurrin
