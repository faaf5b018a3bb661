#include "ui/TopBar.h"

#include "services/Support.h"
#include "services/SupportService.h"
#include "ui/LanguageMenu.h"
#include "ui/VeltaModel.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/K.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace flurrin {

TopBar::TopBar(VeltaModel& m, QWidget* parent)
    : WindowDragArea(parent) {
    setFixedHeight(barHeight);
    // Under the buttons, so they keep their clicks where they meet; drags on it reach the bar.
    title_ = K::label(QStringLiteral("Flurrin"), K::font(13, QFont::DemiBold), K::dim, this);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* row = new QHBoxLayout(this);
    // The window manager draws the window's own buttons in its frame, so nothing needs clearing here.
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    auto* contact = new GhostButton(L(u"Зв'язатися з нами"), Symbol::envelope, this);
    contact->setToolTip(Support::email);
    connect(contact, &QAbstractButton::clicked, this, [&m] { m.services().support.contact(false); });
    row->addWidget(contact);
    row->addStretch();
    auto* guide = new GhostButton(L(u"Інструкція"), Symbol::questionmarkCircle, this);
    connect(guide, &QAbstractButton::clicked, this, [&m] {
        if (ShellLink* shell = m.shell()) shell->showHelpItem();
    });
    row->addWidget(guide);
    row->addWidget(new LanguageMenu(m, this));
}

void TopBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), K::nightTop);
}

void TopBar::resizeEvent(QResizeEvent* e) {
    WindowDragArea::resizeEvent(e);
    const QSize title = title_->sizeHint();
    title_->setGeometry((width() - title.width()) / 2, (height() - title.height()) / 2, title.width(),
                        title.height());
}

} // namespace flurrin
