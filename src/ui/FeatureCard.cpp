#include "ui/FeatureCard.h"

#include "ui/kit/Card.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/K.h"
#include "ui/kit/KSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace flurrin {

namespace {

// The card's icon: a faint disc with the picture fitted into 34 x 30 points, or a gold symbol.
class FeatureIcon final : public QWidget {
public:
    FeatureIcon(const QImage& image, std::optional<Symbol> symbol, QWidget* parent)
        : QWidget(parent)
        , image_(image)
        , symbol_(symbol) {
        setFixedSize(46, 46);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(Qt::NoPen);
        p.setBrush(K::withOpacity(Qt::white, 0.06));
        p.drawEllipse(rect());
        const QPointF centre = QRectF(rect()).center();
        if (!image_.isNull()) {
            const QSizeF fitted = QSizeF(image_.size()).scaled(34, 30, Qt::KeepAspectRatio);
            p.drawImage(QRectF(centre.x() - fitted.width() / 2, centre.y() - fitted.height() / 2,
                               fitted.width(), fitted.height()),
                        image_);
        } else if (symbol_) {
            paintSymbol(p, *symbol_, QRectF(centre.x() - 11, centre.y() - 11, 22, 22), K::gold);
        }
    }

private:
    QImage image_;
    std::optional<Symbol> symbol_;
};

} // namespace

FeatureCard::FeatureCard(const QImage& image, std::optional<Symbol> symbol, const QString& title,
                         const QString& subtitle, std::optional<Action> action, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(14, this);
    outer->addWidget(card);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(9);
    auto* top = new QHBoxLayout;
    top->addWidget(new FeatureIcon(image, symbol, card), 0, Qt::AlignTop);
    top->addStretch();
    switch_ = new KSwitch(card);
    top->addWidget(switch_, 0, Qt::AlignTop);
    stack->addLayout(top);
    title_ = K::label(title, K::font(14, QFont::DemiBold), K::text, card, true);
    stack->addWidget(title_);
    stack->addWidget(K::label(subtitle, K::font(12), K::dim, card, true));
    stack->addStretch();
    if (action) {
        button_ = new GhostButton(action->label, std::nullopt, card);
        connect(button_, &QAbstractButton::clicked, this, [run = action->run] { run(); });
        stack->addWidget(button_, 0, Qt::AlignLeft);
    }
    connect(switch_, &KSwitch::clicked, this, &FeatureCard::switched);
}

void FeatureCard::setOn(bool on) {
    switch_->setChecked(on);
    if (button_) button_->setEnabled(on);
}

} // namespace flurrin
