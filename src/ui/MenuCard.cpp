#include "ui/MenuCard.h"

#include "foundation/Lang.h"
#include "shell/AppIcon.h"
#include "ui/OneLineLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace flurrin {

namespace {

const QColor gold = QColor::fromRgbF(0.91f, 0.76f, 0.48f);
const QColor ink = QColor::fromRgbF(0.15f, 0.10f, 0.03f);
const QColor flakeBlue = QColor::fromRgbF(0.45f, 0.62f, 0.95f);
const QColor snowingGreen = QColor::fromRgbF(0.3f, 0.8f, 0.5f);

// The narrowest card; it grows with its menu, and with a long status line up to `statusWidest`.
constexpr int cardWidth = 300;
constexpr int statusWidest = 320;

QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// Relative luminance of an opaque sRGB colour, on which contrast ratios are defined.
double luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The quieter colour of secondary text: the text colour part of the way over the background, but
// never fainter than reads at 4.5:1 against it, on light and dark menus alike.
QColor secondaryText(const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor back = palette.color(QPalette::Window);
    for (int percent = 55; percent < 100; percent += 5) {
        const double share = percent / 100.0;
        const QColor c = QColor::fromRgbF(back.redF() + (text.redF() - back.redF()) * share,
                                          back.greenF() + (text.greenF() - back.greenF()) * share,
                                          back.blueF() + (text.blueF() - back.blueF()) * share);
        if (contrast(c, back) >= 4.5) return c;
    }
    return text;
}

// A flat button on a rounded plate: gold when `accent`, else a faint wash of the text colour.
void stylePlate(QPushButton* b, bool accent) {
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QColor wash = b->palette().color(QPalette::WindowText);
    wash.setAlphaF(0.07f);
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 9px; padding: 7px 4px; "
                       "background: %1; color: %2; }")
            .arg(css(accent ? gold : wash), accent ? css(ink) : QStringLiteral("palette(text)")));
}

QPushButton* plate(const QString& text, bool accent, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    stylePlate(b, accent);
    return b;
}

// A weather tile: its flakes over its title. The flakes are blue and the title has the label colour,
// both ink on the gold plate of the chosen one. It is as large as its two lines ask.
class WeatherTile final : public QPushButton {
public:
    WeatherTile(int flakes, const QString& title, bool selected, QWidget* parent)
        : QPushButton(parent) {
        stylePlate(this, selected);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 8, 4, 8);
        column->setSpacing(4);
        addLine(QString(flakes, QChar(u'❄')), QStringLiteral("flakes"),
                QStringLiteral("color: %1;").arg(css(selected ? ink : flakeBlue)));
        // Set outright: a label inside a button styled by a style sheet does not take the menu's colours.
        addLine(title, QStringLiteral("title"),
                selected ? QStringLiteral("color: %1; font-weight: 600;").arg(css(ink))
                         : QStringLiteral("color: %1;").arg(css(palette().color(QPalette::WindowText))));
        setProperty("selected", selected);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

private:
    void addLine(const QString& text, const QString& name, const QString& style) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(style);
        layout()->addWidget(label);
    }
};

} // namespace

MenuCard::MenuCard(const MenuCardModel& model, MenuCardActions actions, QWidget* parent)
    : QWidget(parent) {
    // As wide as its menu: the menu gives a widget item the menu's whole width.
    setMinimumWidth(cardWidth);
    const QColor secondary = secondaryText(palette());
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
                           .arg(css(model.snowing ? snowingGreen : secondary)));
    statusRow->addWidget(dot);
    auto* status = new OneLineLabel(model.status, statusWidest, this);
    status->setObjectName(QStringLiteral("status"));
    QPalette statusColours = status->palette();
    statusColours.setColor(QPalette::WindowText, secondary);
    status->setPalette(statusColours);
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
        auto* tile = new WeatherTile(kinds[raw].flakes, L(kinds[raw].title), selected, tiles);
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
