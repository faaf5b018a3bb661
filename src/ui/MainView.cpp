#include "ui/MainView.h"

#include "ui/MainHeader.h"
#include "ui/TopBar.h"
#include "ui/VeltaModel.h"
#include "ui/kit/Card.h"
#include "ui/kit/K.h"
#include "ui/kit/KSection.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace flurrin {

namespace {

// The content column's spacing and padding.
constexpr int sectionSpacing = 28;
constexpr int columnSide = 26;
constexpr int columnTop = 22;
constexpr int columnBottom = 26;

// A thin, quiet scroll bar on the dark background.
const QString scrollBarStyle = QStringLiteral(
    "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
    "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 46); border-radius: 3px; min-height: "
    "32px; }"
    "QScrollBar::handle:vertical:hover { background: rgba(255, 255, 255, 80); }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");

// A card around a column of `spacing`, as the snow and settings sections hold their rows.
Card* cardColumn(int spacing, QWidget* parent) {
    auto* card = new Card(16, parent);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(spacing);
    return card;
}

} // namespace

MainView::MainView(VeltaModel& m, QWidget* parent)
    : QWidget(parent)
    , m_(m)
    , state_(m.services().saverInstall)
    , builtLang_(m.lang()) {
    setMinimumSize(minimumWidth, minimumHeight);
    setAutoFillBackground(true);
    K::applyDarkPalette(*this);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    build();

    // Space pauses and resumes the snow while the window is active.
    auto* space = new QShortcut(Qt::Key_Space, this);
    connect(space, &QShortcut::activated, this, [this] { m_.setSnowing(!m_.snowing()); });

    connect(&m_, &VeltaModel::changed, this, [this] {
        if (m_.lang() == builtLang_) return;
        builtLang_ = m_.lang();
        build();
    });
}

void MainView::build() {
    // The old parts go once the event that changed the language (a menu's choice among them) is done.
    for (QWidget* old : std::initializer_list<QWidget*>{topBar_, scroll_}) {
        if (!old) continue;
        old->hide();
        old->deleteLater();
    }
    topBar_ = new TopBar(m_, this);
    layout_->addWidget(topBar_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->verticalScrollBar()->setStyleSheet(scrollBarStyle);
    scroll_->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    header_ = new MainHeader(m_, content);
    stack->addWidget(header_);
    stack->addWidget(buildColumn());
    stack->addStretch();
    scroll_->setWidget(content);
    layout_->addWidget(scroll_, 1);
}

QWidget* MainView::buildColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(columnSide, columnTop, columnSide, columnBottom);
    layout->setSpacing(sectionSpacing);
    // The banners come first, each shown only while it has something to say (a hidden widget takes
    // no room): the update, the news, the snow hidden by the smart pause.
    layout->addWidget(new KSection(L(u"Як гратися зі снігом"), Symbol::handPointUpLeft, new QWidget, column));
    layout->addWidget(new KSection(L(u"Сніг"), Symbol::snowflake, cardColumn(16, column), column));
    layout->addWidget(new KSection(L(u"Сюрпризи"), Symbol::sparkles, new QWidget, column));
    layout->addWidget(new KSection(L(u"Шпалери Flurrin"), Symbol::photo, new QWidget, column));
    layout->addWidget(new KSection(L(u"Налаштування"), Symbol::gearshape, cardColumn(13, column), column));
    // The footer closes the column.
    return column;
}

} // namespace flurrin
