#include "shell/StatusMenu.h"

#include "ShellFixture.h"
#include "foundation/Log.h"
#include "services/fake/FakeUpdaterService.h"

#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class StatusMenuTest : public ShellWidgetTest {};

// The menu's item texts in order; "card" for the card, "-" for a separator.
QStringList items(QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) {
        if (qobject_cast<QWidgetAction*>(a))
            out << QStringLiteral("card");
        else if (a->isSeparator())
            out << QStringLiteral("-");
        else
            out << a->text();
    }
    return out;
}

QAction* find(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text) return a;
    return nullptr;
}

TEST_F(StatusMenuTest, ItemsFollowTheState) {
    const QString anyway = L(u"Все одно показати сніг");
    const QString open = L(u"Відкрити Flurrin…");
    const QString contact = L(u"Зв'язатися з нами") + u'…';
    const QString quit = L(u"Вийти зі Flurrin");
    const QString card = QStringLiteral("card");
    const QString sep = QStringLiteral("-");
    const QString layers = L(u"Шар снігу (тест свайпу)");
    struct Case {
        const char* name;
        bool paused;
        std::optional<PauseReason> reason;
        bool debug;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"snowing", false, std::nullopt, false, {card, sep, open, contact, sep, quit}},
        {"smart reason", false, PauseReason::video, false, {card, anyway, sep, open, contact, sep, quit}},
        {"paused with a smart reason",
         true,
         PauseReason::video,
         false,
         {card, sep, open, contact, sep, quit}},
        {"developer switch", false, std::nullopt, true, {card, sep, open, contact, layers, sep, quit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVeltaDebugForTesting(c.debug);
        Shell s;
        s.launch();
        s.settings.setPaused(c.paused);
        s.smart->current = c.reason;
        QMenu menu;
        s.delegate->menu().fill(menu, true);
        EXPECT_EQ(items(menu), c.expected);
        // A tray menu has no keyboard focus until it opens: a key shown beside an item would do nothing.
        for (QAction* a : menu.actions())
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
        s.delegate->menu().fill(menu, true);
        EXPECT_EQ(items(menu), c.expected) << "built afresh, nothing left over";
    }
    setVeltaDebugForTesting(true);
}

TEST_F(StatusMenuTest, ItemsAct) {
    setVeltaDebugForTesting(true);
    Shell s;
    s.settings.setLayer(0);
    s.launch();
    s.smart->setReason(PauseReason::call);
    QMenu menu;
    s.delegate->menu().fill(menu, false);
    EXPECT_FALSE(items(menu).contains(QStringLiteral("card"))) << "the card shows apart";

    find(menu, L(u"Все одно показати сніг"))->trigger();
    EXPECT_EQ(s.smart->shownAnyway, 1);
    find(menu, L(u"Відкрити Flurrin…"))->trigger();
    EXPECT_EQ(s.ui.log.back(), "ui.showMain");
    find(menu, L(u"Зв'язатися з нами") + u'…')->trigger();
    EXPECT_EQ(s.support.contacts, 1);
    find(menu, L(u"Вийти зі Flurrin"))->trigger();
    EXPECT_EQ(s.quits, 1);

    // The layer items: exactly one is on; choosing one rebuilds the overlays in that mode.
    QMenu* layers = find(menu, L(u"Шар снігу (тест свайпу)"))->menu();
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->actions().size(), 5);
    int on = 0;
    for (QAction* a : layers->actions())
        on += a->isChecked();
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(layers->actions().at(0)->isChecked());
    const std::size_t made = s.factory->made.size();
    layers->actions().at(4)->trigger();
    EXPECT_EQ(s.settings.layer(), 4);
    EXPECT_GT(s.factory->made.size(), made);
}

TEST_F(StatusMenuTest, CardStatusTellsWhatTheTooltipTells) {
    const QDateTime midDecember(QDate(2026, 12, 15), QTime(12, 0));
    const QString snowing =
        L(u"Сніг іде") + QStringLiteral(" · ") + ShellActions::newYearCountdown(midDecember);
    const QString invisible = L(u"Сніг не видно: немає композитора вікон");
    struct Case {
        const char* name;
        bool compositor;
        bool paused;
        std::optional<PauseReason> reason;
        QString status;
        QString toolTip;
    };
    const std::vector<Case> cases = {
        {"snowing", true, false, std::nullopt, snowing, L(u"Flurrin — сніг іде")},
        {"smart reason", true, false, PauseReason::battery, L(u"Сніг сховався: %@", {L(u"мало заряду")}),
         L(u"Flurrin — сніг сховався: %@", {L(u"мало заряду")})},
        {"paused", true, true, PauseReason::battery, L(u"Сніг на паузі"), L(u"Flurrin — пауза")},
        {"no compositor", false, false, std::nullopt, invisible,
         L(u"Flurrin — сніг не видно: немає композитора вікон")},
        {"no compositor, paused", false, true, std::nullopt, invisible,
         L(u"Flurrin — сніг не видно: немає композитора вікон")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.factory->compositor = c.compositor;
        s.settings.setPaused(c.paused);
        s.launch();
        s.smart->setReason(c.reason);
        const MenuCardModel card = s.delegate->menu().cardModel(midDecember);
        EXPECT_EQ(card.status, c.status);
        EXPECT_EQ(s.status->toolTip, c.toolTip);
        EXPECT_EQ(card.snowing, c.status == snowing) << "the green dot only while it snows";
        EXPECT_EQ(card.paused, c.paused);
        EXPECT_FALSE(card.update);
    }
}

TEST_F(StatusMenuTest, CardButtonsCloseTheMenuAndAct) {
    Shell s;
    FakeUpdaterService updater;
    updater.newestVersion = QStringLiteral("2.1");
    s.launch();
    int closes = 0;
    StatusMenu menu(
        {s.settings, *s.smart, s.delegate->pause(), s.delegate->actions(), updater, s.ui, [] {}, [] {}});

    ASSERT_TRUE(menu.builders().card([&] { ++closes; }));
    EXPECT_FALSE(s.ui.cardModel.update) << "no update offered";
    s.ui.cardActions.pause();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(s.settings.paused());

    // A tile sets the weather; a value out of range falls back to steady.
    s.ui.cardActions.weather(2);
    EXPECT_EQ(s.settings.weather(), Weather::blizzard);
    EXPECT_EQ(closes, 2);
    s.ui.cardActions.weather(7);
    EXPECT_EQ(s.settings.weather(), Weather::steady);

    // An update ready: the card offers it, and its button installs it and opens the main window.
    updater.currentState = UpdaterState::available;
    menu.builders().card([&] { ++closes; });
    EXPECT_EQ(s.ui.cardModel.update, QStringLiteral("2.1"));
    s.log.clear();
    s.ui.cardActions.update();
    EXPECT_EQ(updater.installs, 1);
    EXPECT_EQ(s.log, (Log{"ui.showMain"}));
}

} // namespace
