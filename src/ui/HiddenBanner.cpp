/*
 * Builds a banner row of an icon, two wrapping text lines and a gold button, then keeps it in step
 * with the model. Each change signal from the model reruns sync(), which sets the banner's
 * visibility and rewrites the icon and both texts. The button asks the model's shell to show the
 * snow anyway.
 */
#include "ui/HiddenBanner.h"

#include "ui/MainViewRules.h"
#include "ui/VeltaModel.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/K.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace flurrin {

HiddenBanner::HiddenBanner(VeltaModel& m, QWidget* parent)
    : Banner(K::withOpacity(K::ice, 0.14), K::withOpacity(K::ice, 0.04), K::withOpacity(K::ice, 0.45), parent)
    , m_(m) {
    QHBoxLayout& row = this->row();
    icon_ = new SymbolView(m_.hiddenIcon(), 22, K::ice, this);
    row.addWidget(icon_);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    headline_ = K::label(QString(), K::font(13.5, QFont::DemiBold), K::text, this, true);
    comesBack_ = K::label(QString(), K::font(12), K::dim, this, true);
    lines->addWidget(headline_);
    lines->addWidget(comesBack_);
    row.addLayout(lines, 1);
    showAnyway_ = new GoldButton(L(u"Все одно показати сніг"), Symbol::snowflake, false, this);
    // When the model has no shell, the click does nothing.
    connect(showAnyway_, &QAbstractButton::clicked, this, [this] {
        if (ShellLink* shell = m_.shell()) shell->showSnowAnyway();
    });
    row.addWidget(showAnyway_);

    // Connects before the first sync, so no change can fall between reading the model and
    // listening to it; that sync fills the labels, which start empty.
    connect(&m_, &VeltaModel::changed, this, &HiddenBanner::sync);
    sync();
}

void HiddenBanner::sync() {
    // The banner shows only while snowing with a hide reason present. The texts below are
    // rewritten even while hidden, so they are current the moment it reappears.
    setVisible(showsHiddenBanner(m_.snowing(), m_.hiddenWhy()));
    icon_->setSymbol(m_.hiddenIcon());
    headline_->setText(m_.hiddenHeadline());
    comesBack_->setText(m_.hiddenComesBack());
}

} // namespace flurrin
