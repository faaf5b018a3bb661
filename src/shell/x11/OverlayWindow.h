#pragma once

#include "sprite/SpriteWindow.h"

namespace flurrin {

// The overlay's window: a sprite window whose pointer input is either everywhere or nowhere.
class OverlayWindow final : public SpriteWindow {
    Q_OBJECT
public:
    OverlayWindow();

    // Takes the pointer (true) or lets clicks through to the windows below (false).
    void setInteractive(bool on);
    bool interactive() const { return interactive_; }

protected:
    void exposeEvent(QExposeEvent* e) override;

private:
    void applyInputShape();

    bool interactive_ = false;
    bool shapedWhileManaged_ = false;
};

} // namespace flurrin
