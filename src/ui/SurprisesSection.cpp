/*
 * Lays out the festive feature cards in a three-column grid, with a row of one-shot buttons below,
 * all wired to a VeltaModel. A local table pairs each card with a model getter and setter as
 * member pointers. A card's switch calls its setter, and sync calls the getters in the same order
 * to set every card whenever the model emits changed. Buttons that need the running shell go
 * through onShell, which looks the shell up at tap time.
 */
#include "ui/SurprisesSection.h"

#include "ui/FeatureCard.h"
#include "ui/VeltaModel.h"
#include "ui/kit/Art.h"
#include "ui/kit/GhostButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <functional>

namespace flurrin {

namespace {

// Each card's grid cell comes from its index: the row is at / columns and the column is at %
// columns.
constexpr int columns = 3;

// Runs `call` on the running shell; without one the tap does nothing.
std::function<void()> onShell(VeltaModel& m, void (ShellLink::*call)()) {
    // Captures the model by reference and the member pointer by value, so the model must outlive
    // every connection that uses this. The shell is resolved on each tap, not when the function is
    // made.
    return [&m, call] {
        if (ShellLink* shell = m.shell()) (shell->*call)();
    };
}

} // namespace

SurprisesSection::SurprisesSection(VeltaModel& m, QWidget* parent)
    : QWidget(parent)
    , m_(m) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);

    using Action = FeatureCard::Action;
    // Each entry has an image or a symbol for its card, the model getter and setter, and an
    // optional action button.
    const struct {
        QImage image;
        std::optional<Symbol> symbol;
        QString title;
        QString subtitle;
        bool (VeltaModel::*read)() const;
        void (VeltaModel::*write)(bool);
        std::optional<Action> action;
    } features[] = {
        {Art::sleigh(), std::nullopt, L(u"Санта"),
         L(u"Раз на 20–30 хв летить своїм маршрутом через робочі столи. Встигніть перейти на сусідній — "
           u"побачите його знову."),
         &VeltaModel::santa, &VeltaModel::setSanta,
         Action{L(u"Покликати зараз"), onShell(m_, &ShellLink::callSanta)}},
        {Art::bird(), std::nullopt, L(u"Снігурі"),
         L(u"Сідають на замети, клюють сніг і злітають від курсора."), &VeltaModel::birds,
         &VeltaModel::setBirds, Action{L(u"Покликати"), onShell(m_, &ShellLink::callBirds)}},
        {Art::star(), std::nullopt, L(u"Падаючі зірки"), L(u"Зрідка небом пролітає падаюча зірка."),
         &VeltaModel::stars, &VeltaModel::setStars, std::nullopt},
        // Linux has no menu bar of its own: the lights hang along the top of the screen.
        {QImage(), Symbol::lightbulbFill, L(u"Гірлянда"), L(u"Мерехтливі вогники вгорі екрана."),
         &VeltaModel::garland, &VeltaModel::setGarland, std::nullopt},
        {Art::lump(), std::nullopt, L(u"Замети на вікнах"),
         L(u"Сніг лягає на верх вікон і на док чи панель унизу, як на дахи."), &VeltaModel::onWindows,
         &VeltaModel::setOnWindows, std::nullopt},
        {QImage(), Symbol::playRectangleFill, L(u"Розумна пауза"),
         L(u"Ховає сніг під час відео, дзвінків і при малому заряді."), &VeltaModel::smartPause,
         &VeltaModel::setSmartPause, std::nullopt},
    };
    for (const auto& f : features) {
        auto* card = new FeatureCard(f.image, f.symbol, f.title, f.subtitle, f.action, this);
        const auto write = f.write;
        // Copying the member pointer into `write` means the lambda does not refer to the table,
        // which is a local that is gone once the constructor returns.
        connect(card, &FeatureCard::switched, this, [this, write](bool on) { std::invoke(write, m_, on); });
        const auto at = static_cast<int>(cards_.size());
        // For example the fourth card (at 3) lands in row 1, column 0. The six entries fill two
        // full rows.
        grid->addWidget(card, at / columns, at % columns);
        cards_.push_back(card);
        // reads_ grows in step with cards_, so index i in both refers to the same feature. sync
        // depends on this.
        reads_.push_back(f.read);
    }
    // Equal stretch gives all three columns the same share of the width.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    stack->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    fireworks_ = new GhostButton(L(u"Салют зараз"), Symbol::sparkle, this);
    connect(fireworks_, &QAbstractButton::clicked, this, onShell(m_, &ShellLink::fireworksNow));
    shovel_ = new GhostButton(L(u"Прибрати сніг"), Symbol::trash, this);
    connect(shovel_, &QAbstractButton::clicked, this, onShell(m_, &ShellLink::shovel));
    buttons->addWidget(fireworks_);
    buttons->addWidget(shovel_);
    buttons->addStretch();
    stack->addLayout(buttons);

    connect(&m_, &VeltaModel::changed, this, &SurprisesSection::sync);
    sync();
}

void SurprisesSection::sync() {
    for (std::size_t i = 0; i < cards_.size(); ++i)
        cards_[i]->setOn((m_.*reads_[i])());
}

} // namespace flurrin
