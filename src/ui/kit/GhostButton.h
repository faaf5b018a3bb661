#pragma once

#include "ui/kit/KButton.h"

namespace flurrin {

// The secondary button: a translucent capsule with a hairline border, brighter while pressed.
class GhostButton final : public KButton {
    Q_OBJECT
public:
    explicit GhostButton(const QString& text, std::optional<Symbol> symbol = std::nullopt,
                         QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace flurrin
