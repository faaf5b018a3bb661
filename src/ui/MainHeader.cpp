/*
 * Builds the night-sky header. A HeaderSnow layer and the hills are placed by hand in
 * resizeEvent() over the painted background. A layout row at the foot holds the icon, the name, a
 * wrapping status line and the big button. sync() rereads the model on every change and rewrites
 * the dot, the status text, the New-Year line's visibility, the version badge and the big button.
 * refreshNewYear() sets the countdown and re-arms a single-shot timer for just after the next
 * local midnight. The badge's click starts the updater's install, and the big button toggles
 * snowing.
 */
#include "ui/MainHeader.h"

#include "foundation/Clock.h"
#include "shell/AppIcon.h"
#include "shell/ShellActions.h"
#include "ui/HeaderSnow.h"
#include "ui/MainViewRules.h"
#include "ui/VeltaModel.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/K.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/SnowHills.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace flurrin {

namespace {

// The strip of hills along the header's bottom edge.
constexpr int hillsHeight = 70;
constexpr int sidePadding = 26;
constexpr int bottomPadding = 34;
constexpr int iconSize = 76;

QLabel* separator(QWidget* parent) {
    return K::label(QStringLiteral("·"), K::font(13), K::withOpacity(Qt::white, 0.5), parent);
}

QLabel* iconLabel(QWidget* parent) {
    auto* icon = new QLabel(parent);
    // Drawn at twice the size, so it stays sharp on screens of two pixels per point.
    QPixmap pixmap = appIcon(iconSize * 2);
    pixmap.setDevicePixelRatio(2);
    icon->setPixmap(pixmap);
    // A 152-pixel pixmap at ratio 2 fills exactly this 76-point box.
    icon->setFixedSize(iconSize, iconSize);
    // The shadow is a child of the icon, so it goes with it.
    auto* shadow = new QGraphicsDropShadowEffect(icon);
    shadow->setColor(K::withOpacity(Qt::black, 0.4));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 4);
    icon->setGraphicsEffect(shadow);
    return icon;
}

} // namespace

// The status dot: a filled circle, green while the snow falls and shows.
class StatusDot final : public QWidget {
public:
    explicit StatusDot(QWidget* parent)
        : QWidget(parent) {
        // drawEllipse(rect()) fills the whole 8×8 box, so the size alone sets the dot.
        setFixedSize(8, 8);
    }
    void setColor(const QColor& c) {
        color_ = c;
        // Schedules a repaint so the new colour shows.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(rect());
    }

private:
    QColor color_;
};

MainHeader::MainHeader(VeltaModel& m, QWidget* parent)
    : QWidget(parent)
    , m_(m) {
    setFixedHeight(headerHeight);
    // The snow and the hills stay out of the layout; resizeEvent() sizes them. Being created
    // before row_, they sit beneath it among the siblings.
    snow_ = new HeaderSnow(HeaderSnow::mainScene(), this);
    hills_ = new SnowHills(this);

    // The row sits near the header's foot, over the snow and the hills.
    auto* foot = new QVBoxLayout(this);
    // The bottom padding of 34 is less than the 70-point hills, so the row rests over the hills.
    foot->setContentsMargins(sidePadding, 0, sidePadding, bottomPadding);
    foot->addStretch();
    row_ = new QWidget(this);
    foot->addWidget(row_);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    row->addWidget(iconLabel(row_));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(K::label(QStringLiteral("Flurrin"), K::serif(36, QFont::Bold), Qt::white, row_));
    // The status line wraps rather than cut a text or push the button out of the window.
    auto* statusLine = new QWidget(row_);
    auto* line = new FlowLayout(7, 2, statusLine);
    dot_ = new StatusDot(statusLine);
    line->addWidget(dot_);
    status_ = K::label(QString(), K::font(13, QFont::Medium), K::withOpacity(Qt::white, 0.85), statusLine);
    line->addWidget(status_);
    line->addWidget(separator(statusLine), true);
    newYear_ = K::label(QString(), K::font(13), K::withOpacity(Qt::white, 0.7), statusLine);
    line->addWidget(newYear_);
    // Without the New-Year line its separator and the next one meet, and only one shows.
    line->addWidget(separator(statusLine), true);
    badge_ = new PlainButton(QString(), std::nullopt, K::font(12.5), K::gold, statusLine);
    // Clicks reach the badge only while it offers an update; sync() makes it transparent to the
    // mouse otherwise.
    connect(badge_, &QAbstractButton::clicked, this, [this] { m_.services().updater.install(); });
    line->addWidget(badge_);
    texts->addWidget(statusLine);
    row->addLayout(texts);
    row->addStretch();
    big_ = new GoldButton(QString(), std::nullopt, true, row_);
    // Keeps the button at least 150 wide, whichever of its two labels it shows.
    big_->setMinimumLabelWidth(150);
    connect(big_, &QAbstractButton::clicked, this, [this] { m_.setSnowing(!m_.snowing()); });
    row->addWidget(big_);

    // Single-shot, because each refreshNewYear() starts it again for the next midnight, so it
    // fires once a day.
    midnight_.setSingleShot(true);
    connect(&midnight_, &QTimer::timeout, this, &MainHeader::refreshNewYear);
    refreshNewYear();
    connect(&m_, &VeltaModel::changed, this, &MainHeader::sync);
    // Syncs after connecting, so the header starts from the model's current state.
    sync();
}

void MainHeader::sync() {
    const StatusLine line = statusLine(m_.snowing(), m_.hiddenWhy());
    dotLive_ = line.live;
    dot_->setColor(line.live ? K::liveGreen : K::dim);
    status_->setText(line.text);
    newYear_->setVisible(line.showsNewYear);

    const VersionBadge badge =
        versionBadge(m_.updateState(), m_.updateNewest(), m_.services().updater.current());
    using Kind = VersionBadge::Kind;
    const bool update = badge.kind == Kind::update;
    badge_->setLabel(badge.text, update ? std::optional(Symbol::arrowDownCircleFill) : std::nullopt);
    badge_->setFont(K::font(12.5, update ? QFont::DemiBold : QFont::Normal));
    // Gold for an update, green when up to date, dimmed white while checking or for the plain
    // version.
    badge_->setColor(update                         ? K::gold
                     : badge.kind == Kind::upToDate ? K::liveGreen
                                                    : K::withOpacity(Qt::white, 0.6));
    // Only the update offer is a button (dimmed while the update is under way); the version texts
    // only read.
    badge_->setEnabled(badge.enabled || !update);
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents, !update);
    // A new text or font changes the badge's size hint, which the flow layout must re-read.
    badge_->updateGeometry();

    big_->setLabel(bigButtonText(m_.snowing()), m_.snowing() ? Symbol::pauseFill : Symbol::snowflake);
}

void MainHeader::refreshNewYear() {
    const QDateTime now = localDateTime(clock().wall());
    newYear_->setText(ShellActions::newYearCountdown(now));
    // For example, at 23:59:00 the timer is set for 61,000 ms.
    midnight_.start(static_cast<int>(msUntilNextDay(now)));
}

void MainHeader::paintEvent(QPaintEvent*) {
    // Filled anew on every paint with K::nightSky for the current height, beneath the snow and
    // hills children.
    QPainter(this).fillRect(rect(), K::nightSky(height()));
}

void MainHeader::resizeEvent(QResizeEvent*) {
    snow_->setGeometry(rect());
    // At the header's 190-point height, the hills span y 120 to 190.
    hills_->setGeometry(0, height() - hillsHeight, width(), hillsHeight);
}

} // namespace flurrin
