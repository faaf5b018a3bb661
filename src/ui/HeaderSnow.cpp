#include "ui/HeaderSnow.h"

#include <QEvent>

namespace flurrin {

HeaderSnow::HeaderSnow(std::shared_ptr<HeaderSnowScene> scene, QWidget* parent)
    : SpriteWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setDrawsOverParent(true);
    setPaused(true);
    scene->present();
    presentScene(std::move(scene));
}

const std::shared_ptr<HeaderSnowScene>& HeaderSnow::mainScene() {
    static const auto scene = std::make_shared<HeaderSnowScene>(QSizeF(900, 230));
    return scene;
}

void HeaderSnow::followShown() {
    setPaused(!isVisible() || window()->isMinimized());
}

void HeaderSnow::showEvent(QShowEvent*) {
    // The window is known once the view shows; its minimising pauses the snow too.
    if (watchedWindow_ != window()) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    followShown();
}

void HeaderSnow::hideEvent(QHideEvent*) {
    followShown();
}

bool HeaderSnow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == watchedWindow_ && e->type() == QEvent::WindowStateChange) followShown();
    return false;
}

} // namespace flurrin
