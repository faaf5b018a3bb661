#pragma once

#include "ui/WindowDragArea.h"

#include <memory>

class QLabel;

namespace flurrin {

class GuidePicture;
class HeaderSnow;
class HeaderSnowScene;
class SnowHills;
class VeltaModel;

// The guide's night-sky header: falling snow and hills behind the page's picture, the page counter
// and the language menu. Dragging its empty parts moves the window.
class GuideHeader final : public WindowDragArea {
    Q_OBJECT
public:
    static constexpr int headerHeight = 250;

    explicit GuideHeader(VeltaModel& m, QWidget* parent = nullptr);

    // The guide's snow, 720 by 270 points, made on first use and shared by every guide of the process.
    static const std::shared_ptr<HeaderSnowScene>& snowScene();

    // Shows page `page` (from 0) of `count`: its picture and "page / count" counted from 1.
    void setPage(int page, int count);

    const QLabel& counter() const { return *counter_; }
    const GuidePicture& picture() const { return *picture_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    HeaderSnow* snow_;
    SnowHills* hills_;
    GuidePicture* picture_;
    QLabel* counter_;
};

} // namespace flurrin
