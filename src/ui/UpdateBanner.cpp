/*
 * Builds the gold update banner: a drawn badge, a title, a note, a progress bar and an Update
 * button that asks the updater to install. Its visibility comes from showsUpdateBanner and its
 * texts from updateBannerLook. Both are recomputed in sync each time the model emits changed, so
 * the widget keeps no update state of its own.
 */
#include "ui/UpdateBanner.h"

#include "services/UpdaterService.h"
#include "ui/MainViewRules.h"
#include "ui/UpdateRules.h"
#include "ui/VeltaModel.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/K.h"
#include "ui/kit/ProgressBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace flurrin {

namespace {

// The badge: the download symbol on a faint gold disc.
class UpdateBadge final : public QWidget {
public:
    explicit UpdateBadge(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(42, 42);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(K::withOpacity(K::gold, 0.18));
        p.drawEllipse(rect());
        // The symbol is inset by 10.5 px on every side, which leaves a 21 px square centred on the
        // 42 px disc.
        paintSymbol(p, Symbol::arrowDownCircleFill, QRectF(rect()).adjusted(10.5, 10.5, -10.5, -10.5),
                    K::gold);
    }
};

} // namespace

UpdateBanner::UpdateBanner(VeltaModel& m, QWidget* parent)
    : Banner(K::withOpacity(K::gold, 0.10), K::withOpacity(K::gold, 0.10), K::withOpacity(K::gold, 0.55),
             parent)
    , m_(m) {
    QHBoxLayout& row = this->row();
    row.addWidget(new UpdateBadge(this));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    title_ = K::label(QString(), K::font(14, QFont::DemiBold), K::text, this, true);
    note_ = K::label(QString(), K::font(12), K::dim, this, true);
    bar_ = new ProgressBar(this);
    lines->addWidget(title_);
    lines->addWidget(note_);
    lines->addWidget(bar_);
    row.addLayout(lines, 1);
    update_ = new GoldButton(L(u"Оновити"), std::nullopt, false, this);
    connect(update_, &QAbstractButton::clicked, this, [this] { m_.services().updater.install(); });
    row.addWidget(update_);

    connect(&m_, &VeltaModel::changed, this, &UpdateBanner::sync);
    sync();
}

void UpdateBanner::sync() {
    const UpdaterState state = m_.updateState();
    // Visibility is decided apart from the look, so the texts below are filled in even while the
    // banner is hidden.
    setVisible(showsUpdateBanner(state));
    const UpdateBannerLook look = updateBannerLook(state, m_.updateNewest(), m_.updateProgress());
    title_->setText(look.title);
    note_->setText(look.note);
    bar_->setVisible(look.bar.has_value());
    // value_or(0) resets the bar whenever the look gives no fraction, even though the bar is
    // hidden then.
    bar_->setValue(look.bar.value_or(0));
    update_->setVisible(look.offersUpdate);
}

} // namespace flurrin
