#pragma once

#include "ui/kit/SegmentedPicker.h"

namespace flurrin {

// The frame-rate choice: automatic, 30 or 60 frames per second (the values 0, 1, 2 of the frame-rate
// setting). Any other value shows no segment chosen.
class FrameRatePicker final : public SegmentedPicker {
    Q_OBJECT
public:
    explicit FrameRatePicker(QWidget* parent = nullptr);
};

} // namespace flurrin
