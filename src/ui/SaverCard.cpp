/*
 * Builds the saver card: symbol, title, description, a status line and two buttons. sync turns the
 * SaverStatus and the view state's manual flag into a look through saverCardLook, which sets the
 * status text, its colour and which button shows. It runs on the status's changed signal and on
 * saverManualChanged. turnOn installs asynchronously, then selects the saver or opens its
 * settings, and records whether the user must finish by hand. Showing the card starts the status
 * polling and hiding it stops it.
 */
#include "ui/SaverCard.h"

#include "foundation/Lang.h"
#include "services/SaverInstallService.h"
#include "ui/MainViewState.h"
#include "ui/WallpaperRules.h"
#include "ui/kit/Card.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/K.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace flurrin {

SaverCard::SaverCard(SaverInstallService& saver, MainViewState& state, QWidget* parent)
    : QWidget(parent)
    , saver_(saver)
    , state_(&state) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 6, 0, 0);
    auto* card = new Card(16, this);
    outer->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* symbol = new SymbolView(Symbol::sparklesTv, 22, K::gold, card);
    symbol->setFixedWidth(34);
    row->addWidget(symbol);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    lines->addWidget(K::label(L(u"Заставка Flurrin"), K::font(14, QFont::DemiBold), K::text, card));
    // "While your computer is resting": the description names no Mac.
    lines->addWidget(K::label(L(u"Коли комп'ютер відпочиває: живі шпалери за часом доби, сніг і Санта."),
                              K::font(11.5), K::dim, card, true));
    status_ = K::label(QString(), K::font(11.5, QFont::Medium), K::gold, card, true);
    lines->addWidget(status_);
    row->addLayout(lines, 1);
    settings_ = new GhostButton(L(u"Налаштування заставки…"), std::nullopt, card);
    connect(settings_, &QAbstractButton::clicked, this, [this] { saver_.openSettings(); });
    row->addWidget(settings_);
    turnOn_ = new GoldButton(L(u"Увімкнути заставку"), std::nullopt, false, card);
    connect(turnOn_, &QAbstractButton::clicked, this, &SaverCard::turnOn);
    row->addWidget(turnOn_);

    connect(&state.saver(), &SaverStatus::changed, this, &SaverCard::sync);
    connect(&state, &MainViewState::saverManualChanged, this, &SaverCard::sync);
    sync();
}

void SaverCard::sync() {
    const SaverStatus& s = state_->saver();
    // The fifth argument says only whether any host is installed.
    const SaverCardLook look = saverCardLook(s.on(), s.minutes(), s.selected(), s.problem(),
                                             s.host() != SaverHost::notInstalled, state_->saverManual());
    status_->setText(look.status);
    // An empty status is hidden, so it leaves no blank line.
    status_->setVisible(!look.status.isEmpty());
    K::setLabelColor(*status_, look.tone == SaverCardLook::Tone::gold ? K::gold : K::dim);
    // At most one button shows; any other action shows neither.
    settings_->setVisible(look.action == SaverCardLook::Action::openSettings);
    turnOn_->setVisible(look.action == SaverCardLook::Action::turnOn);
}

void SaverCard::turnOn() {
    // Disabled until the install answers, so it cannot start twice; it is re-enabled only if this
    // card still exists then.
    turnOn_->setEnabled(false);
    // The view's state outlives a language change, which rebuilds this card meanwhile; the screen saver
    // is selected even when the window has gone by then.
    QPointer<MainViewState> state = state_;
    QPointer<SaverCard> card = this;
    // The callback captures no this: the card and the state as QPointers that turn null once
    // destroyed, and the service by pointer.
    SaverInstallService* saver = &saver_;
    saver_.install([card, state, saver](const std::optional<QString>& error) {
        if (card) card->turnOn_->setEnabled(true);
        // An error means no selection and no settings opened; if install succeeds but select
        // fails, settings open. In both cases manual becomes true.
        const bool selected = !error && saver->select();
        if (!error && !selected) saver->openSettings();
        if (!state) return;
        SaverStatus& status = state->saver();
        // Refreshed before on() is read, so that read sees the new selection.
        if (selected) status.refresh();
        // Not reported on although selected (no idle time set, say): the user finishes it by hand.
        state->setSaverManual(!selected || !status.on());
    });
}

void SaverCard::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // state_ may already be gone, so it is checked.
    if (state_) state_->saver().start();
}

void SaverCard::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (state_) state_->saver().stop();
}

} // namespace flurrin
