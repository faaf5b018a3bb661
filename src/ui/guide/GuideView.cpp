/*
 * Builds the guide's page view: a fixed header, a content area that is rebuilt for each page, and
 * a bar whose page dots stay while its buttons are rebuilt. build() replaces the content and the
 * buttons when go() changes the page or when the model's language differs from builtLang_, and it
 * resets per-page pointers such as title_, next_ and ticks_. Lesson ids arrive on the notification
 * bus; lessonReported adds them to done_, and showTicks repaints the ticks and the done label from
 * it. fillDrift asks the shell to prefill the drift on the guide's window and keeps retrying
 * through the scheduler, and the destructor cancels any retries still pending.
 */
#include "ui/guide/GuideView.h"

#include "foundation/NotificationBus.h"
#include "ui/FrameRatePicker.h"
#include "ui/VeltaModel.h"
#include "ui/guide/GuideHeader.h"
#include "ui/guide/PageDots.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/K.h"
#include "ui/kit/KSwitch.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Symbol.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace flurrin {

namespace {

// Left and right margin of both the content column and the bar, so their edges line up.
constexpr int side = 30;
constexpr int symbolSize = 20;
constexpr int tickSize = 20;
// The largest a point's picture may be; it keeps its proportions inside.
constexpr QSize pictureBox(34, 26);

// Fades `w` in from transparent; the effect goes once the fade is over.
void fadeIn(QWidget* w, int ms, QEasingCurve::Type curve) {
    // The widget takes ownership of its graphics effect, and the animation is parented to the
    // widget, so both go with it if it is destroyed mid-fade.
    auto* effect = new QGraphicsOpacityEffect(w);
    effect->setOpacity(0);
    w->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", w);
    fade->setDuration(ms);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(curve);
    // Clearing the effect deletes it and leaves the widget painting directly again; the animation
    // deletes itself once stopped.
    QObject::connect(fade, &QAbstractAnimation::finished, w, [w] { w->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// A label with a symbol that only reads: it takes no clicks and no focus.
PlainButton* symbolLabel(const QString& text, Symbol symbol, double size, const QColor& colour,
                         QWidget* parent) {
    auto* label = new PlainButton(text, symbol, K::font(size, QFont::DemiBold), colour, parent);
    // Clicks pass to whatever lies beneath, and Tab never stops on it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// A text that wraps onto as many lines as it needs, from the top of the room it is given.
QLabel* wrapped(const QString& text, double size, const QColor& colour, QWidget* parent) {
    QLabel* label = K::label(text, K::font(size), colour, parent, true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Replaces `old` (when there is one) by `fresh` in `layout`. The old part goes once the event that
// asked for the change (a click among its buttons) is done.
void replace(QBoxLayout& layout, QWidget*& old, QWidget* fresh, int index, int stretch = 0) {
    if (old) {
        // Hidden at once so it takes no room beside the new part; deleteLater rather than delete,
        // because the click that asked for the change may come from one of old's own buttons.
        old->hide();
        old->deleteLater();
    }
    old = fresh;
    // The old part stays in the layout, hidden, until it is deleted, so inserting at `index` still
    // puts the new part before everything that followed the old one.
    layout.insertWidget(index, fresh, stretch);
}

// Key caps 3 px apart, pushed left by the trailing stretch; buildContent's width estimate assumes
// the same 3 px.
QWidget* keyCaps(const QStringList& keys, QWidget* parent) {
    auto* caps = new QWidget(parent);
    auto* row = new QHBoxLayout(caps);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    for (const QString& key : keys)
        row->addWidget(new KeyCap(key, caps));
    row->addStretch();
    return caps;
}

// Fits the image into pictureBox with its proportions kept: a 100×50 image is scaled to 68×34
// pixels within 68×52, then shown at ratio 2 as 34×17 points.
QLabel* picture(const QImage& image, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Drawn at twice the size, so it stays sharp on screens of two pixels per point.
    QPixmap pixmap =
        QPixmap::fromImage(image.scaled(pictureBox * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(2);
    label->setPixmap(pixmap);
    // Fixed to the point size so the icon column lays it out at its logical size, not its pixel
    // size.
    label->setFixedSize(pixmap.deviceIndependentSize().toSize());
    return label;
}

// A setting: its title over a note on the left, its control on the right.
QWidget* setupRow(const QString& title, const QString& note, QWidget* control, QWidget* parent,
                  int minimumGap = 0) {
    // Texts take stretch 1, so the control keeps its own width on the right; minimumGap keeps the
    // texts from running into it.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(K::label(title, K::font(13.5), K::text, row));
    texts->addWidget(wrapped(note, 11.5, K::dim, row));
    layout->addLayout(texts, 1);
    layout->addSpacing(minimumGap);
    // Controls are made without a parent by the callers and adopted by the row here.
    control->setParent(row);
    layout->addWidget(control, 0, Qt::AlignTop);
    return row;
}

} // namespace

GuideView::GuideView(VeltaModel& m, int startPage, bool showDockButton, Scheduler& scheduler,
                     GuideCallbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_(m)
    , showDockButton_(showDockButton)
    , scheduler_(scheduler)
    , callbacks_(std::move(callbacks))
    , page_(guide::clampPage(startPage))
    , builtLang_(m.lang()) {
    // The same fixed size that the window gives itself.
    setFixedSize(viewWidth, viewHeight);
    setAutoFillBackground(true);
    K::applyDarkPalette(*this);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    header_ = new GuideHeader(m_, this);
    layout_->addWidget(header_);

    bar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(bar_);
    bar->setContentsMargins(side, 20, side, 20);
    bar->setSpacing(10);
    // The dots outlive every rebuild; build only moves their current page.
    dots_ = new PageDots(guide::pageCount, page_, bar_);
    connect(dots_, &PageDots::picked, this, &GuideView::go);
    bar->addWidget(dots_);
    bar->addStretch();
    layout_->addWidget(bar_);
    // Needs header_, bar_ and dots_ to exist, since it uses all three; it also inserts the content
    // at index 1, between the header and the bar. There is no fade on the first build.
    build(false);

    // Escape skips the guide on every page but the last; Return goes on.
    auto* escape = new QShortcut(Qt::Key_Escape, this);
    connect(escape, &QShortcut::activated, this, [this] {
        // On the last page Escape does nothing; only that page's button finishes the guide.
        if (page_ < guide::pageCount - 1) callbacks_.onStart();
    });
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(key, this);
        // Reads next_ when the key is pressed, so it always clicks the current page's button even
        // though build() replaces it.
        connect(enter, &QShortcut::activated, this, [this] { next_->click(); });
    }

    connect(&NotificationBus::shared(), &NotificationBus::posted, this,
            [this](const QString& name, const QString& object) {
                // The notification's object is the lesson id.
                if (name == NotificationBus::lesson) lessonReported(object);
            });
    connect(&m_, &VeltaModel::changed, this, [this] {
        // The model changes for many reasons; only a language change rebuilds. done_ is untouched,
        // so the ticks come back in the new language.
        if (m_.lang() != builtLang_) build(false);
    });
}

GuideView::~GuideView() {
    // The retry callbacks capture `this`, so none may run after the view is gone.
    for (const Scheduler::Id id : retries_)
        scheduler_.cancel(id);
}

void GuideView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only a show the program asks for starts the drift, not one the window system reports, such
    // as an un-minimise.
    if (!e->spontaneous()) fillDrift(triesOnShow);
}

void GuideView::go(int n) {
    const int old = page_;
    page_ = guide::clampPage(n);
    // Picking the current page rebuilds nothing but still asks for the drift again below.
    if (page_ != old) build(true);
    if (guide::teachesOnDrift(page_)) fillDrift(triesOnPage);
    // Santa comes only when the surprises page is entered from another page.
    if (page_ == guide::surprisesPage && old != guide::surprisesPage) {
        if (ShellLink* shell = m_.shell()) shell->callSanta();
    }
}

void GuideView::fillDrift(int tries) {
    // `tries` counts this attempt too, so 0 or less does nothing.
    if (tries < 1) return;
    if (const std::optional<int> number = callbacks_.windowNumber()) {
        ShellLink* shell = m_.shell();
        // Done once the shell accepts the prefill. No window number, no shell or a refusal all
        // fall through to a retry.
        if (shell && shell->prefillLesson(*number)) return;
    }
    // This was the last attempt, so nothing is scheduled.
    if (tries == 1) return;
    // Some scene lays the drift only once it knows the window: ask again shortly.
    auto id = std::make_shared<Scheduler::Id>();
    *id = scheduler_.after(retryDelay, [this, tries, id] {
        retries_.erase(*id);
        fillDrift(tries - 1);
    });
    // Recorded so that the destructor can cancel it.
    retries_.insert(*id);
}

void GuideView::moreSnow() {
    // The shell is asked for more snow on the guide's window, then the drift is asked for again in
    // up to triesOnMoreSnow attempts.
    if (const std::optional<int> number = callbacks_.windowNumber()) {
        if (ShellLink* shell = m_.shell()) shell->flurryLesson(*number);
    }
    fillDrift(triesOnMoreSnow);
}

void GuideView::lessonReported(const QString& id) {
    // Any id counts, also one no page teaches: a lesson done early is ticked when its page comes.
    if (id.isEmpty() || done_.contains(id)) return;
    done_.insert(id);
    showTicks(true);
}

void GuideView::showTicks(bool animated) {
    // ticks_ holds only the shown page's ticks, while done_ holds every lesson reported.
    for (const auto& [lesson, tick] : ticks_) {
        const bool ticked = done_.contains(lesson);
        tick->setSymbol(ticked ? Symbol::checkmarkCircleFill : Symbol::circle);
        tick->setColor(ticked ? K::gold : K::withOpacity(Qt::white, 0.28));
    }
    const bool complete = shown_ && guide::isDone(*shown_, done_);
    // Fades only when the label goes from hidden to shown after a report. build() passes false, so
    // a page that is already done shows its label at once.
    if (complete && doneLabel_->isHidden() && animated) fadeIn(doneLabel_, 250, QEasingCurve::OutQuad);
    doneLabel_->setVisible(complete);
}

void GuideView::build(bool fade) {
    // Recorded before building, so the model's changed handler sees the same language and does not
    // rebuild again.
    builtLang_ = m_.lang();
    const std::vector<GuidePage> pages = guide::pages();
    shown_ = pages.at(static_cast<std::size_t>(page_));
    const bool last = page_ == guide::pageCount - 1;
    header_->setPage(page_, guide::pageCount);
    // Cleared before buildContent, which refills it through buildPoint; the old tick views go with
    // the old content.
    ticks_.clear();
    // Index 1 places the content between the header and the bar, and stretch 1 lets it take the
    // spare height.
    replace(*layout_, content_, buildContent(*shown_), 1, 1);

    // In the bar, index 2 comes after the dots (0) and the stretch (1), so the buttons sit on the
    // right.
    replace(*static_cast<QBoxLayout*>(bar_->layout()), buttons_, buildBar(last), 2);
    dots_->setCurrent(page_, fade);
    // Marks at once the lessons of this page that were done earlier.
    showTicks(false);
    if (fade) fadeIn(content_, 220, QEasingCurve::InOutQuad);
}

QWidget* GuideView::buildContent(const GuidePage& page) {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(side, 22, side, 0);
    column->setSpacing(14);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    const QFont titleFont = K::serif(26, QFont::Bold);
    title_ = K::label(page.title, titleFont, K::text, content);
    titleRow->addWidget(title_, 0, Qt::AlignBottom);
    const QFont doneFont = K::font(13, QFont::DemiBold);
    // Its visibility is set by showTicks right after the build.
    doneLabel_ = symbolLabel(L(u"Молодець!"), Symbol::checkmarkSealFill, 13, K::gold, content);
    // The two texts share their baseline.
    doneLabel_->setContentsMargins(0, 0, 0, 0);
    auto* doneHolder = new QVBoxLayout;
    // The title's descent minus the label's descent becomes a bottom margin that lifts the
    // bottom-aligned label onto the title's baseline; for descents of 7.2 and 3.4 that gives 3.8,
    // rounded to 4 px. A negative difference gives 0.
    const double drop = QFontMetricsF(titleFont).descent() - QFontMetricsF(doneFont).descent();
    doneHolder->setContentsMargins(0, 0, 0, std::max(0, static_cast<int>(std::lround(drop))));
    doneHolder->addWidget(doneLabel_);
    titleRow->addLayout(doneHolder);
    titleRow->setAlignment(doneHolder, Qt::AlignBottom);
    titleRow->addStretch();
    heading->addLayout(titleRow);

    auto* leadRow = new QHBoxLayout;
    leadRow->setSpacing(10);
    const bool teaches = !guide::lessons(page).isEmpty();
    // Ice when the page teaches lessons, dim otherwise.
    lead_ = K::label(page.lead, K::font(13.5), teaches ? K::ice : K::dim, content, true);
    leadRow->addWidget(lead_, 1);
    // Reset because the previous button went with the old content.
    moreSnow_ = nullptr;
    if (guide::teachesOnDrift(page_)) {
        moreSnow_ = new GhostButton(L(u"Ще снігу"), Symbol::snowflake, content);
        connect(moreSnow_, &QAbstractButton::clicked, this, &GuideView::moreSnow);
        leadRow->addWidget(moreSnow_, 0, Qt::AlignVCenter);
    }
    heading->addLayout(leadRow);
    column->addLayout(heading);

    if (page.setup) {
        // The setup page has no icon column.
        iconColumn_ = 0;
        column->addWidget(buildSetupRows());
    } else {
        // The column is as wide as the widest row of key caps needs, at least the page's width.
        iconColumn_ = guide::iconColumnWidth(page);
        for (const GuidePoint& point : page.points)
            if (!point.keys.isEmpty()) {
                // There is one 3 px gap per pair of caps, the same as in keyCaps. For example,
                // caps 20.4, 20.4 and 30 wide give 21 + 21 + 30 + 6 = 78.
                double caps = 3.0 * static_cast<double>(point.keys.size() - 1);
                for (const QString& key : point.keys)
                    caps += std::ceil(KeyCap::capSize(key).width());
                iconColumn_ = std::max(iconColumn_, static_cast<int>(caps));
            }
        auto* points = new QVBoxLayout;
        points->setSpacing(12);
        for (const GuidePoint& point : page.points)
            points->addWidget(buildPoint(point));
        column->addLayout(points);
    }
    column->addStretch();
    return content;
}

QWidget* GuideView::buildPoint(const GuidePoint& point) {
    // No parent yet; adding the row to the page's layout gives it one.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* icon = new QWidget(row);
    // One width for every point on the page, so all of its texts start at the same x.
    icon->setFixedWidth(iconColumn_);
    auto* iconLayout = new QHBoxLayout(icon);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    // Keys win over an image, and an image over a symbol; a point with none of these leaves the
    // column empty.
    if (!point.keys.isEmpty())
        iconLayout->addWidget(keyCaps(point.keys, icon));
    else if (point.image)
        iconLayout->addWidget(picture(*point.image, icon));
    else if (point.symbol)
        iconLayout->addWidget(new SymbolView(*point.symbol, symbolSize, K::ice, icon));
    iconLayout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(wrapped(point.text, 13.5, K::text, row), 1);
    if (point.lesson) {
        layout->addSpacing(8);
        // The tooltip sits on a holder: the symbol lets the pointer through.
        auto* holder = new QWidget(row);
        holder->setFixedSize(tickSize, tickSize);
        holder->setToolTip(L(u"Спробуйте — галочка з'явиться сама"));
        auto* tick = new SymbolView(Symbol::circle, tickSize, K::withOpacity(Qt::white, 0.28), holder);
        // Starts as an empty circle; showTicks then sets it from done_.
        ticks_.emplace_back(*point.lesson, tick);
        layout->addWidget(holder, 0, Qt::AlignTop);
    }
    return row;
}

QWidget* GuideView::buildSetupRows() {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* login = new KSwitch;
    // Keeps the switch in step with the model. Its connection uses the switch as context, so it
    // ends when a rebuild deletes the switch.
    const auto syncLogin = [login, this] { login->setChecked(m_.login()); };
    syncLogin();
    connect(&m_, &VeltaModel::changed, login, syncLogin);
    // clicked fires only on user action, so setChecked in syncLogin never writes back to the
    // model.
    connect(login, &QAbstractButton::clicked, this, [this](bool on) { m_.setLogin(on); });
    column->addWidget(setupRow(L(u"Запускати при вході в систему"),
                               L(u"Сніг з'явиться сам, щойно ви ввімкнете комп'ютер."), login, rows));

    QWidget* dock = nullptr;
    // Read when the page is built; a later change shows only after a rebuild.
    if (m_.axTrusted()) {
        // Made without a parent; setupRow adopts it.
        dock = symbolLabel(L(u"Дозвіл є"), Symbol::checkmarkCircleFill, 12.5, K::liveGreen, nullptr);
    } else {
        auto* ask = new GhostButton(L(u"Дати дозвіл…"));
        connect(ask, &QAbstractButton::clicked, this, [this] { callbacks_.onDock(); });
        dock = ask;
    }
    column->addWidget(setupRow(L(u"Точний сніг на доці чи панелі"),
                               L(u"Замет лягає точно на док чи панель унизу."), dock, rows));

    column->addWidget(setupRow(L(u"Плавність анімації"),
                               L(u"60 — найплавніше. 30 — легше для ноутбука. Авто — програма вибирає сама."),
                               new FrameRatePicker(m_, 250), rows, 16));
    return rows;
}

QWidget* GuideView::buildBar(bool last) {
    auto* buttons = new QWidget(bar_);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Reset because this page may not have them.
    skip_ = nullptr;
    back_ = nullptr;
    if (!last) {
        skip_ = new PlainButton(L(u"Пропустити"), std::nullopt, K::font(12.5), K::dim, buttons);
        connect(skip_, &QAbstractButton::clicked, this, [this] { callbacks_.onStart(); });
        row->addWidget(skip_);
    }
    if (page_ > 0) {
        back_ = new GhostButton(L(u"Назад"), std::nullopt, buttons);
        connect(back_, &QAbstractButton::clicked, this, [this] { go(page_ - 1); });
        row->addWidget(back_);
    }
    next_ = new GoldButton(last ? L(u"Почати") : L(u"Далі"), std::nullopt, true, buttons);
    // `last` is captured for the page this button belongs to.
    connect(next_, &QAbstractButton::clicked, this, [this, last] {
        if (last)
            callbacks_.onStart();
        else
            go(page_ + 1);
    });
    row->addWidget(next_);
    return buttons;
}

} // namespace flurrin
