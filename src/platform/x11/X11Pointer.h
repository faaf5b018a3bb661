#pragma once

#include "platform/PointerSource.h"
#include "platform/x11/X11Connection.h"

#include <memory>

namespace flurrin {

// One xcb_query_pointer on the root, shared by every caller within the same frame tick (2 ms of the
// media clock). Option and Command are the modifiers that hold an Alt and a Super key.
class X11Pointer final : public PointerSource {
public:
    static constexpr double tick = 0.002;

    explicit X11Pointer(std::shared_ptr<X11Connection> connection);
    ~X11Pointer() override;
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;

    std::optional<PointerState> state() override;

private:
    void readModifierMap();

    std::shared_ptr<X11Connection> connection_;
    int handler_ = 0;
    bool mapStale_ = true;
    std::uint16_t altMask_ = XCB_MOD_MASK_1;
    std::uint16_t superMask_ = XCB_MOD_MASK_4;
    double sampledAt_ = -1;
    std::optional<PointerState> sample_;
};

} // namespace flurrin
