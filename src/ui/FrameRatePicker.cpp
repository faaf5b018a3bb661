#include "ui/FrameRatePicker.h"

#include "foundation/Lang.h"

namespace flurrin {

FrameRatePicker::FrameRatePicker(QWidget* parent)
    : SegmentedPicker({L(u"Авто"), L(u"30 кадрів"), L(u"60 кадрів")}, parent) {}

} // namespace flurrin
