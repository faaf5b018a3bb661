/*
 * Shows the theme download status line from a ThemeStoreService. It observes the service and
 * rebuilds its symbol, text and button from themesBarLook on every notification. It also asks the
 * service to refresh its catalogue each time the widget is shown.
 */
#include "ui/ThemesBar.h"

#include "ui/WallpaperRules.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/K.h"
#include "wallpaper/ThemeStoreService.h"

#include <QHBoxLayout>
#include <QLabel>

namespace flurrin {

ThemesBar::ThemesBar(ThemeStoreService& themes, QWidget* parent)
    : QWidget(parent)
    , themes_(themes) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(10);
    symbol_ = new SymbolView(Symbol::arrowDownCircle, 14, K::gold, this);
    row->addWidget(symbol_);
    text_ = K::label(QString(), K::font(12), K::dim, this, true);
    row->addWidget(text_, 1);
    downloadAll_ = new GhostButton(QString(), Symbol::arrowDownCircle, this);
    connect(downloadAll_, &QAbstractButton::clicked, this, [this] { themes_.downloadAll(); });
    row->addWidget(downloadAll_);
    themes_.observe(this, [this] { sync(); });
    sync();
}

void ThemesBar::sync() {
    // themesBarLook takes the number of downloads in progress, whether any download failed, the
    // number of remaining themes and their size. It returns the symbol, text and button caption to
    // show, and each of these may be absent or empty.
    const ThemesBarLook look =
        themesBarLook(static_cast<int>(themes_.progress().size()), !themes_.failed().isEmpty(),
                      static_cast<int>(themes_.remaining().size()), themes_.remainingSize());
    symbol_->setVisible(look.symbol.has_value());
    if (look.symbol) symbol_->setSymbol(*look.symbol);
    text_->setText(look.text);
    // An empty text hides the label so that it takes no room in the row.
    text_->setVisible(!look.text.isEmpty());
    downloadAll_->setVisible(look.button.has_value());
    // The caption is set even when the button is hidden, falling back to an empty string.
    downloadAll_->setLabel(look.button.value_or(QString()), Symbol::arrowDownCircle);
}

void ThemesBar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    themes_.refreshCatalog(false);
}

} // namespace flurrin
