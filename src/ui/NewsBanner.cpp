/*
 * Shows the model's news item in one banner row: a sparkles symbol, the text, a link button and a
 * dismiss cross. sync runs at construction and on every model change, hiding the whole banner
 * while news() is empty. The link's handler reads the item at click time, and the cross hands
 * dismissal to the news service.
 */
#include "ui/NewsBanner.h"

#include "services/NewsService.h"
#include "ui/UpdateRules.h"
#include "ui/VeltaModel.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/K.h"
#include "ui/kit/PlainButton.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>

namespace flurrin {

// The first two colours are the same 8% ice tint, and the third is ice at 35%.
NewsBanner::NewsBanner(VeltaModel& m, QWidget* parent)
    : Banner(K::withOpacity(K::ice, 0.08), K::withOpacity(K::ice, 0.08), K::withOpacity(K::ice, 0.35), parent)
    , m_(m) {
    QHBoxLayout& row = this->row();
    row.addWidget(new SymbolView(Symbol::sparkles, 20, K::ice, this));
    text_ = K::label(QString(), K::font(13.5, QFont::DemiBold), K::text, this, true);
    row.addWidget(text_, 1);
    link_ = new GhostButton(QString(), std::nullopt, this);
    // The item and its address are looked up when clicked, not captured here, so the button always
    // follows the current item.
    connect(link_, &QAbstractButton::clicked, this, [this] {
        // The news service lets only http and https addresses through.
        if (const auto& news = m_.news(); news && news->url) QDesktopServices::openUrl(*news->url);
    });
    row.addWidget(link_);
    dismiss_ = new PlainButton(QString(), Symbol::xmark, K::font(11, QFont::Bold), K::dim, this);
    connect(dismiss_, &QAbstractButton::clicked, this, [this] { m_.services().news.dismiss(); });
    row.addWidget(dismiss_);

    connect(&m_, &VeltaModel::changed, this, &NewsBanner::sync);
    // Run once now, so the banner is right before the model first signals a change.
    sync();
}

void NewsBanner::sync() {
    const std::optional<NewsItem>& news = m_.news();
    setVisible(news.has_value());
    if (!news) return;
    text_->setText(news->text);
    // newsButtonText decides whether there is a button; when it gives none, the button is hidden
    // and its label is cleared.
    const std::optional<QString> button = newsButtonText(*news);
    link_->setVisible(button.has_value());
    link_->setLabel(button.value_or(QString()), std::nullopt);
}

} // namespace flurrin
