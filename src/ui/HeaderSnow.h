#pragma once

#include "sprite/SpriteWidget.h"
#include "ui/HeaderSnowScene.h"

#include <QPointer>
#include <memory>

namespace flurrin {

// A header's falling snow: a header snow scene drawn at 30 frames per second over the header's sky,
// its ticking paused while the view is not shown (hidden, closed or its window minimised). Clicks pass
// through to the header's controls.
class HeaderSnow final : public SpriteWidget {
    Q_OBJECT
public:
    explicit HeaderSnow(std::shared_ptr<HeaderSnowScene> scene, QWidget* parent = nullptr);

    // The main views' scene, 900 by 230 points, made on first use and shared by every main view of the
    // process: a reopened window's snow goes on where it was.
    static const std::shared_ptr<HeaderSnowScene>& mainScene();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void followShown();

    QPointer<QWidget> watchedWindow_;
};

} // namespace flurrin
