#pragma once

#include "ui/kit/KButton.h"

namespace flurrin {

// The primary button: a gold capsule with near-black text and a soft gold glow; drawn at 0.8
// opacity while pressed. `big` is the header's size.
class GoldButton final : public KButton {
    Q_OBJECT
public:
    GoldButton(const QString& text, std::optional<Symbol> symbol, bool big, QWidget* parent = nullptr);

    bool big() const { return big_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool big_;
};

} // namespace flurrin
