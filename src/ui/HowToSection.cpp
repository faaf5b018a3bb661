/*
 * Lays out the four gesture tips in a single grid row. Each tip is built by tip() as a card with a
 * line of key caps or a symbol, then a bold title and a wrapping description. Equal column stretch
 * makes the tiles share the width evenly.
 */
#include "ui/HowToSection.h"

#include "foundation/Lang.h"
#include "ui/kit/Card.h"
#include "ui/kit/K.h"
#include "ui/kit/KeyCap.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace flurrin {

HowToSection::HowToSection(QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    // The keys as a Linux keyboard names them (Control in the language's own word, as the guide and the
    // footer say it): Alt picks up a heap, Control rolls a ball.
    const QString ctrl = L(u"Ctrl");
    // The array's order is the left-to-right order of the tiles. Only the window tile uses a
    // symbol instead of keys.
    QWidget* const tips[] = {
        tip({QStringLiteral("Alt")}, std::nullopt, L(u"Купка снігу"),
            L(u"Затисніть і ведіть курсором по замету. Відпустіть на замаху — купка полетить."), this),
        tip({ctrl}, std::nullopt, L(u"Сніжка й сніговик"),
            L(u"Затисніть і ведіть по замету — зліпиться куля. Куля на кулю — сніговик."), this),
        tip({}, Symbol::macwindow, L(u"Струсніть вікно"),
            L(u"Різко потягніть вікно — сніг злетить. Закриєте — замет обсиплеться."), this),
        tip({ctrl, QStringLiteral("Alt"), QStringLiteral("S")}, std::nullopt, L(u"Пауза"),
            L(u"Сховати й повернути сніг. Під час відео й дзвінків він ховається сам."), this),
    };
    int column = 0;
    // Each tile goes into row 0 at the next column, 0 to 3. A stretch of 1 on every column gives
    // each a quarter of the spare width.
    for (QWidget* t : tips) {
        grid->addWidget(t, 0, column);
        grid->setColumnStretch(column++, 1);
    }
}

QWidget* HowToSection::tip(const QStringList& keys, std::optional<Symbol> symbol, const QString& title,
                           const QString& text, QWidget* parent) {
    auto* card = new Card(14, parent);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(9);
    auto* keyLine = new QWidget(card);
    // A fixed height keeps every title at the same offset, whether the line holds three caps, one
    // cap or a symbol.
    keyLine->setFixedHeight(26);
    auto* keyRow = new QHBoxLayout(keyLine);
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->setSpacing(5);
    // When both are given, the symbol comes before the key caps.
    if (symbol) keyRow->addWidget(new SymbolView(*symbol, 17, K::ice, keyLine));
    for (const QString& key : keys)
        keyRow->addWidget(new KeyCap(key, keyLine));
    // The stretch pushes the caps to the left edge.
    keyRow->addStretch();
    stack->addWidget(keyLine);
    stack->addWidget(K::label(title, K::font(13.5, QFont::DemiBold), K::text, card, true));
    stack->addWidget(K::label(text, K::font(12), K::dim, card, true));
    // Keeps the content at the top when the shared grid row makes a card taller than its own text.
    stack->addStretch();
    return card;
}

} // namespace flurrin
