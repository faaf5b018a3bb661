#include "platform/x11/X11ImagePresenter.h"

#include "platform/x11/X11Connection.h"

#include <algorithm>
#include <vector>

namespace flurrin {

std::unique_ptr<X11ImagePresenter> X11ImagePresenter::create(std::uintptr_t window) {
    auto target = X11DrawTarget::open(window);
    if (!target) return nullptr;
    return std::unique_ptr<X11ImagePresenter>(new X11ImagePresenter(std::move(target)));
}

X11ImagePresenter::X11ImagePresenter(std::unique_ptr<X11DrawTarget> target)
    : target_(std::move(target)) {}

X11ImagePresenter::~X11ImagePresenter() = default;

QImage* X11ImagePresenter::beginPaint(QSize size) {
    if (size.isEmpty()) return nullptr;
    if (image_.size() != size) image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    return image_.isNull() ? nullptr : &image_;
}

void X11ImagePresenter::present(const std::vector<QRect>& rects) {
    // Rows per request: what the server takes in one, less the request's own header.
    const std::size_t longest = std::size_t(xcb_get_maximum_request_length(target_->c)) * 4 - 64;
    std::vector<std::uint8_t> rows;
    for (const QRect& rect : rects) {
        const QRect r = rect & image_.rect();
        if (r.isEmpty()) continue;
        const std::size_t line = std::size_t(r.width()) * 4;
        const int band = static_cast<int>(std::max<std::size_t>(1, longest / line));
        for (int y = r.top(); y <= r.bottom(); y += band) {
            const int height = std::min(band, r.bottom() + 1 - y);
            rows.resize(line * std::size_t(height));
            for (int i = 0; i < height; ++i)
                std::copy_n(image_.constScanLine(y + i) + std::size_t(r.x()) * 4, line,
                            rows.data() + line * i);
            xcb_put_image(target_->c, XCB_IMAGE_FORMAT_Z_PIXMAP, target_->window, target_->gc,
                          static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(height),
                          static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(y), 0, target_->depth,
                          static_cast<std::uint32_t>(rows.size()), rows.data());
        }
    }
    xcb_flush(target_->c);
}

} // namespace flurrin
