#pragma once

#include "ui/MainView.h"
#include "ui/VeltaModel.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace flurrin {

// The application's one main window and the model behind it. The window is made on the first show()
// and kept: closing it only hides it (it leaves the task bar then), and the next show() gives it a
// fresh view in the same frame. Its frame is kept in the settings and restored. The model lives as
// long as this object; the guide borrows it. Main thread only.
class MainWindow final : public QObject {
    Q_OBJECT
public:
    static constexpr int firstWidth = 820;
    static constexpr int firstHeight = 780;

    explicit MainWindow(UiServices services, ShellFinder shell = runningShell);
    ~MainWindow() override;

    VeltaModel& model() { return model_; }
    // Checks for updates when the last answer is old, refreshes the model and brings the window to
    // the front: made on first use, given a fresh view after it was closed, restored when minimised.
    void show();
    // The model re-reads its state; no window is made.
    void refresh() { model_.refresh(); }

    // The window, or null before the first show().
    QWidget* window() const { return window_.get(); }
    MainView* view() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createWindow();
    void setFreshView();
    void saveFrame();

    VeltaModel model_;
    std::unique_ptr<QWidget> window_;
    QPointer<MainView> view_;
};

} // namespace flurrin
