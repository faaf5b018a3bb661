/*
 * Paints a capsule button that shows the current language's flag and own name. A click or a key
 * opens a menu built fresh from languageMenuEntries(), and picking a line calls the model's
 * pickLanguage() with that line's choice. Each model change re-reads the size hint and repaints,
 * because the label's width depends on the language. Each opened menu deletes itself when it
 * closes.
 */
#include "ui/LanguageMenu.h"

#include "ui/VeltaModel.h"
#include "ui/kit/K.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace flurrin {

namespace {

// Padding around the label inside the capsule, shared by sizeHint() and the painted rectangle.
constexpr double padX = 12;
constexpr double padY = 6;

} // namespace

QString languageLabel(Lang lang) {
    return flag(lang) + QStringLiteral("  ") + nativeName(lang);
}

std::vector<LanguageMenuEntry> languageMenuEntries(Lang current, Lang system) {
    std::vector<LanguageMenuEntry> entries;
    // This entry has no choice, so picking it follows the system language. The empty entry after
    // it has no text, which makeMenu() turns into a separator.
    entries.push_back({L(u"Як у системі (%@)", {nativeName(system)}), std::nullopt});
    entries.push_back({});
    for (Lang lang : allLangs)
        entries.push_back(
            {languageLabel(lang) + (lang == current ? QStringLiteral("  ✓") : QString()), lang});
    return entries;
}

LanguageMenu::LanguageMenu(VeltaModel& m, QWidget* parent)
    : QWidget(parent)
    , m_(m) {
    setFont(K::font(13));
    setToolTip(L(u"Мова програми"));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&m_, &VeltaModel::changed, this, [this] {
        // Tells the layout to ask sizeHint() again, since a new label can be wider or narrower.
        updateGeometry();
        update();
    });
}

QSize LanguageMenu::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Rounds up so the text is not clipped: an advance of 80.3 plus 24 of padding gives 105, not
    // 104.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(languageLabel(m_.lang())) + 2 * padX)),
            static_cast<int>(std::ceil(metrics.height() + 2 * padY))};
}

void LanguageMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres, so the edges are not cut.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    // A radius of half the height gives fully round ends.
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, K::withOpacity(Qt::black, 0.28));
    p.setPen(QPen(K::withOpacity(Qt::white, 0.18), 1));
    p.drawPath(capsule);
    p.setPen(K::text);
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, languageLabel(m_.lang()));
}

QMenu* LanguageMenu::makeMenu() {
    auto* menu = new QMenu(this);
    K::applyDarkPalette(*menu);
    for (const LanguageMenuEntry& entry : languageMenuEntries(m_.lang(), systemLang())) {
        if (entry.text.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        // The model outlives the menu; the choice may rebuild the window that holds this button.
        VeltaModel* model = &m_;
        // The model, not this button, is the connection's context, and the lambda holds no `this`.
        // The action therefore stays valid even if the choice deletes the button.
        menu->addAction(entry.text, model, [model, choice = entry.choice] { model->pickLanguage(choice); });
    }
    return menu;
}

void LanguageMenu::popUp() {
    QMenu* menu = makeMenu();
    // A menu is built for every pop-up, so each one frees itself on close; it opens 4 px below the
    // button's bottom-left corner without blocking.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

void LanguageMenu::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) popUp();
}

void LanguageMenu::keyPressEvent(QKeyEvent* e) {
    // Other keys go to the base class, so focus moves by Tab still work.
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Down)
        popUp();
    else
        QWidget::keyPressEvent(e);
}

} // namespace flurrin
