#pragma once

#include "ui/kit/KSegmented.h"

namespace flurrin {

class VeltaModel;

// The frame-rate choice bound to the model's fpsMode: "Auto" (0), 30 (1) and 60 frames a second (2).
// A stored value outside those shows no segment chosen.
class FrameRatePicker final : public KSegmented {
    Q_OBJECT
public:
    FrameRatePicker(VeltaModel& m, int width, QWidget* parent = nullptr);
};

} // namespace flurrin
