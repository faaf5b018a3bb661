#pragma once

#include "platform/WindowPresenter.h"

namespace flurrin {

// A window's picture kept in memory: what was presented, rectangle by rectangle.
class FakeWindowPresenter final : public WindowPresenter {
public:
    QImage picture;
    // What each present() showed.
    std::vector<std::vector<QRect>> presented;
    // When false, no picture can be had.
    bool available = true;

    QImage* beginPaint(QSize size) override {
        if (!available || size.isEmpty()) return nullptr;
        if (picture.size() != size) picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        return &picture;
    }
    void present(const std::vector<QRect>& rects) override { presented.push_back(rects); }
};

} // namespace flurrin
