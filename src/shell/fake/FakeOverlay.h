#pragma once

#include "shell/Overlay.h"

#include <vector>

namespace flurrin {

// An overlay that records what the shell did to it. A fade is recorded as its target; the alpha jumps
// there only when the test finishes the fade.
class FakeOverlay final : public Overlay {
public:
    struct Fade {
        double to;
        double seconds;
        FadeCurve curve;
    };

    std::uint32_t number = 0;
    QRectF frame;
    double currentAlpha = 1;
    std::optional<Fade> fade;
    bool onActiveSpace = true;
    bool visible = true;
    bool paused = false;
    bool closed = false;
    bool frontOrdered = false;
    std::optional<bool> garlandOnly;
    bool asleep = false;
    int sleepNotices = 0;
    bool spaceCheckDue = false;
    double score = 0;
    std::optional<QRectF> visibleFrame;

    std::uint32_t windowNumber() const override { return number; }
    double alpha() const override { return currentAlpha; }
    void setAlpha(double a) override {
        fade.reset();
        currentAlpha = a;
    }
    void animateAlpha(double to, double seconds, FadeCurve curve) override {
        fade = Fade{to, seconds, curve};
    }
    // The running fade reaches its end.
    void finishFade() {
        if (fade) currentAlpha = fade->to;
        fade.reset();
    }
    void orderFront() override { frontOrdered = true; }
    bool isOnActiveSpace() const override { return onActiveSpace; }
    bool isVisible() const override { return visible; }
    void close() override {
        paused = true;
        closed = true;
    }
    bool isPaused() const override { return paused; }
    void setPaused(bool p) override { paused = p; }
    QRectF screenFrame() const override { return frame; }
    void send(const OverlayCommand& command) override {
        namespace sc = overlay_command;
        if (const auto* c = std::get_if<sc::GarlandOnly>(&command)) garlandOnly = c->on;
        if (const auto* c = std::get_if<sc::VisibleFrame>(&command)) visibleFrame = c->visibleFrame;
        if (std::holds_alternative<sc::WillSleep>(command)) {
            ++sleepNotices;
            asleep = true;
        }
        if (const auto* c = std::get_if<sc::Asleep>(&command)) asleep = c->asleep;
        if (std::holds_alternative<sc::CheckSpace>(command)) spaceCheckDue = true;
    }
    double contentScore() const override { return score; }
};

} // namespace flurrin
