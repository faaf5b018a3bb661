#include "shell/MenuCard.h"

#include "foundation/Lang.h"
#include "shell/TrayStatusItem.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace flurrin {

namespace {

const QColor gold = QColor::fromRgbF(0.91f, 0.76f, 0.48f);
const QColor ink = QColor::fromRgbF(0.15f, 0.10f, 0.03f);
const QColor flakeBlue = QColor::fromRgbF(0.45f, 0.62f, 0.95f);
const QColor snowingGreen = QColor::fromRgbF(0.3f, 0.8f, 0.5f);

QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// A flat button on a rounded plate: gold when `accent`, else a faint wash of the text colour.
QPushButton* plate(const QString& text, bool accent, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QColor wash = parent->palette().color(QPalette::WindowText);
    wash.setAlphaF(0.07f);
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 9px; padding: 7px 4px; "
                       "background: %1; color: %2; }")
            .arg(css(accent ? gold : wash), accent ? css(ink) : QStringLiteral("palette(text)")));
    return b;
}

} // namespace

QPixmap MenuCard::appIcon(int size) {
    QPixmap icon(size, size);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient night(size * 0.5, size * 0.35, size * 0.7);
    night.setColorAt(0, QColor(52, 78, 140));
    night.setColorAt(1, QColor(18, 28, 58));
    p.setPen(Qt::NoPen);
    p.setBrush(night);
    p.drawEllipse(QRectF(0, 0, size, size));
    const int flake = size * 3 / 4;
    p.drawPixmap((size - flake) / 2, (size - flake) / 2, TrayStatusItem::snowflake(flake, false));
    return icon;
}

MenuCard::MenuCard(const MenuCardModel& model, Actions actions, QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(300);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 12);
    outer->setSpacing(12);

    // Row 1: icon, name and status, pause button.
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(appIcon(36));
    head->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(QStringLiteral("Flurrin"), this);
    name->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    texts->addWidget(name);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(5);
    auto* dot = new QLabel(this);
    dot->setFixedSize(7, 7);
    dot->setStyleSheet(QStringLiteral("border-radius: 3px; background: %1;")
                           .arg(model.snowing ? css(snowingGreen) : QStringLiteral("palette(mid)")));
    statusRow->addWidget(dot);
    auto* status = new QLabel(this);
    status->setTextFormat(Qt::PlainText);
    status->setText(model.status);
    status->setObjectName(QStringLiteral("status"));
    status->setStyleSheet(QStringLiteral("font-size: 11.5pt; color: palette(mid);"));
    statusRow->addWidget(status, 1);
    texts->addLayout(statusRow);
    head->addLayout(texts, 1);
    head->addSpacing(6);
    auto* pause = new QPushButton(model.paused ? QStringLiteral("▶") : QStringLiteral("❚❚"), this);
    pause->setObjectName(QStringLiteral("pause"));
    pause->setFixedSize(34, 34);
    pause->setCursor(Qt::PointingHandCursor);
    pause->setToolTip(model.paused ? L(u"Увімкнути сніг") : L(u"Пауза"));
    pause->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 17px; background: %1; "
                                        "color: %2; font-size: 13pt; font-weight: bold; }")
                             .arg(css(gold), css(ink)));
    connect(pause, &QPushButton::clicked, this, [a = actions.pause] { a(); });
    head->addWidget(pause);
    outer->addLayout(head);

    // Row 2: the weather tiles.
    auto* tiles = new QWidget(this);
    tiles->setObjectName(QStringLiteral("weather"));
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(6);
    const struct {
        int flakes;
        const char16_t* title;
    } kinds[] = {{1, u"Легкий"}, {2, u"Рівний"}, {3, u"Хуртовина"}};
    for (int raw = 0; raw < 3; ++raw) {
        const bool selected = model.weather == raw && !model.realWeather;
        auto* tile =
            plate(QString(kinds[raw].flakes, QChar(u'❄')) + u'\n' + L(kinds[raw].title), selected, tiles);
        tile->setStyleSheet(tile->styleSheet() +
                            QStringLiteral("QPushButton { padding: 8px 4px; %1 }")
                                .arg(selected ? QStringLiteral("font-weight: 600;")
                                              : QStringLiteral("color: %1;").arg(css(flakeBlue))));
        tile->setProperty("selected", selected);
        connect(tile, &QPushButton::clicked, this, [a = actions.weather, raw] { a(raw); });
        tileRow->addWidget(tile);
    }
    if (model.realWeather) {
        tiles->setEnabled(false);
        auto* dim = new QGraphicsOpacityEffect(tiles);
        dim->setOpacity(0.45);
        tiles->setGraphicsEffect(dim);
    }
    outer->addWidget(tiles);

    // Row 3: the surprises.
    auto* surprises = new QHBoxLayout;
    surprises->setSpacing(6);
    auto* santa = plate(L(u"Санта") + QStringLiteral(" ✦"), false, this);
    connect(santa, &QPushButton::clicked, this, [a = actions.santa] { a(); });
    auto* fireworks = plate(L(u"Салют зараз") + QStringLiteral(" ✧"), false, this);
    connect(fireworks, &QPushButton::clicked, this, [a = actions.fireworks] { a(); });
    surprises->addWidget(santa);
    surprises->addWidget(fireworks);
    outer->addLayout(surprises);

    // Row 4: the update, when one is ready.
    if (model.update) {
        auto* update = plate(QStringLiteral("⬇ ") + L(u"Оновити до %@", {*model.update}), true, this);
        update->setObjectName(QStringLiteral("update"));
        connect(update, &QPushButton::clicked, this, [a = actions.update] { a(); });
        outer->addWidget(update);
    }
}

} // namespace flurrin
