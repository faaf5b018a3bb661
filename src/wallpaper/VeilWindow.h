#pragma once

#include "wallpaper/Veil.h"

#include <QImage>
#include <QRasterWindow>

namespace flurrin {

// The veil as a frameless window kept below normal windows, click-through and out of the task bar.
class VeilWindow final : public QRasterWindow, public Veil {
public:
    VeilWindow(const PictureDisplay& display, QImage image);
    void fadeOut(int ms, std::function<void()> done) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// Veils as windows of this process; `compositing` tells whether a compositor runs.
class WindowVeils final : public Veils {
public:
    explicit WindowVeils(std::function<bool()> compositing)
        : compositing_(std::move(compositing)) {}
    bool available() const override { return compositing_ && compositing_(); }
    std::unique_ptr<Veil> show(const PictureDisplay& display, const QImage& image) override;

private:
    std::function<bool()> compositing_;
};

} // namespace flurrin
