/*
 * Builds the guide's header from stacked children. The snow, the hills and the page picture are
 * placed by hand in resizeEvent, while the layout holds only the top row with the counter and the
 * language menu. The night sky is painted beneath all of them, and setPage keeps the counter and
 * the picture on the same page.
 */
#include "ui/guide/GuideHeader.h"

#include "ui/HeaderSnow.h"
#include "ui/LanguageMenu.h"
#include "ui/guide/GuidePicture.h"
#include "ui/kit/K.h"
#include "ui/kit/SnowHills.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace flurrin {

namespace {

constexpr int hillsHeight = 64;
// The picture keeps clear of the counter's row above and of the hills' crest below.
constexpr int pictureTop = 34;
constexpr int pictureBottom = 26;

} // namespace

GuideHeader::GuideHeader(VeltaModel& m, QWidget* parent)
    : WindowDragArea(parent) {
    setFixedHeight(headerHeight);
    // Siblings created later are drawn over earlier ones, so the picture lies above the hills and
    // the hills above the snow.
    snow_ = new HeaderSnow(snowScene(), this);
    hills_ = new SnowHills(this);
    picture_ = new GuidePicture(this);

    auto* column = new QVBoxLayout(this);
    // The window manager draws the window's buttons in its own frame: the counter needs no room
    // beside them.
    column->setContentsMargins(18, 12, 18, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    counter_ = K::label(QString(), K::font(12, QFont::Medium), K::withOpacity(Qt::white, 0.6), this);
    // The counter lets clicks through to the header, so a drag that starts on its text still moves
    // the window.
    counter_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(counter_);
    row->addStretch();
    row->addWidget(new LanguageMenu(m, this));
    column->addLayout(row);
    column->addStretch();
}

const std::shared_ptr<HeaderSnowScene>& GuideHeader::snowScene() {
    // The function-local static is built once, on the first call, and lives until the process
    // ends; the reference hands out that one pointer without copying it.
    static const auto scene = std::make_shared<HeaderSnowScene>(QSizeF(720, 270));
    return scene;
}

void GuideHeader::setPage(int page, int count) {
    // Example: page 0 of 6 shows "1 / 6".
    counter_->setText(QStringLiteral("%1 / %2").arg(page + 1).arg(count));
    picture_->setPage(page);
}

void GuideHeader::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), K::nightSky(height()));
}

void GuideHeader::resizeEvent(QResizeEvent* e) {
    WindowDragArea::resizeEvent(e);
    snow_->setGeometry(rect());
    // With the 250-point header the hills fill y 186 to 250.
    hills_->setGeometry(0, height() - hillsHeight, width(), hillsHeight);
    // The picture fills y 34 to 224, so its lower part overlaps the hills' top 38 points.
    picture_->setGeometry(rect().adjusted(0, pictureTop, 0, -pictureBottom));
}

} // namespace flurrin
