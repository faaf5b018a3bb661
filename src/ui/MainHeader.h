#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace flurrin {

class GoldButton;
class HeaderSnow;
class PlainButton;
class SnowHills;
class StatusDot;
class VeltaModel;

// The main view's night-sky header: falling snow and hills behind the application's icon and name,
// the live status line (dot, status, the New-Year line, the version badge) and the big pause/resume
// button. It follows the model; the New-Year line also changes at midnight.
class MainHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 190;

    explicit MainHeader(VeltaModel& m, QWidget* parent = nullptr);

    // The parts the tests read.
    const QLabel& statusText() const { return *status_; }
    const QLabel& newYearLine() const { return *newYear_; }
    bool dotIsLive() const { return dotLive_; }
    const GoldButton& bigButton() const { return *big_; }
    const PlainButton& badge() const { return *badge_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void sync();
    void refreshNewYear();

    VeltaModel& m_;
    HeaderSnow* snow_;
    SnowHills* hills_;
    QWidget* row_;
    StatusDot* dot_;
    bool dotLive_ = false;
    QLabel* status_;
    QLabel* newYear_;
    PlainButton* badge_;
    GoldButton* big_;
    QTimer midnight_;
};

} // namespace flurrin
