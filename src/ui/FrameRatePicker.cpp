#include "ui/FrameRatePicker.h"

#include "foundation/Lang.h"
#include "ui/VeltaModel.h"

namespace flurrin {

FrameRatePicker::FrameRatePicker(VeltaModel& m, int width, QWidget* parent)
    : KSegmented({L(u"Авто"), L(u"30 кадрів"), L(u"60 кадрів")}, parent) {
    setFixedWidth(width);
    const auto sync = [this, &m] { setSelected(m.fpsMode()); };
    sync();
    connect(&m, &VeltaModel::changed, this, sync);
    connect(this, &KSegmented::picked, &m, [&m](int index) { m.setFpsMode(index); });
}

} // namespace flurrin
