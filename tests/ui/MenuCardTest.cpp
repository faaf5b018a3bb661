/*
 * Checks the card that heads the shell's menu: its size in every language and shell state, its
 * buttons' actions, and that its texts stay legible under light and dark palettes. Legibility uses
 * the relative luminance and contrast ratio of the WCAG formula, and `strongest` picks the most
 * contrasting pixel of an area as the core of its text. The last test covers OneLineLabel, which
 * elides with an ellipsis when narrower than its text.
 */
#include "ui/MenuCard.h"

#include "shell/ShellFixture.h"
#include "shell/fake/FakeSingleInstance.h"
#include "support/EventLoop.h"
#include "ui/OneLineLabel.h"
#include "ui/QtUserInterface.h"
#include "ui/UiFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <cmath>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Reuses the ShellWidgetTest fixture unchanged.
class MenuCardTest : public ShellWidgetTest {};

// The shell with the real windows above it, so that its menu shows the real card.
struct ShellWithWindows {
    // Member order matters: the shell keeps a pointer to `windows`, and the UI is built from the
    // shell's services, so each member must exist before the next. The constructor then closes the
    // loop by pointing `windows` at the UI.
    LaterWindows windows;
    Shell s{1, std::make_unique<FakeSingleInstance>(), &windows};
    QtUserInterface ui{UiServices{s.settings, s.weather, s.news, s.updater, s.loginItem, s.wallpaper, s.agent,
                                  s.support, s.saver}};
    ShellWithWindows() { windows.to = &ui; }
};

// Converts sRGB channels to linear light and weights them: white gives 1.0 and black gives 0.0.
double luminance(QRgb c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

// The ratio runs from 1 (same colour) to 21 (black on white); 4.5 is the threshold used below for
// text.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixel of `area` that stands out most from `background`: the core of its text.
QRgb strongest(const QImage& image, const QRect& area, QRgb background) {
    // Starts from the background (contrast 1). Because of the strict comparison, the first of
    // several equally strong pixels wins. The bounds are inclusive, matching QRect's right and
    // bottom.
    QRgb best = background;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (contrast(image.pixel(x, y), background) > contrast(best, background))
                best = image.pixel(x, y);
    return best;
}

// The widget's rectangle in `top`'s coordinates, for cutting its area out of a grabbed image.
QRect in(const QWidget* w, const QWidget* top) {
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
}

// Runs every language against six shell states, each with a freshly launched shell. The language
// is set before launch so the card's texts are built in it. The card must be the menu's first
// item, as wide as the menu, at least 300 wide, and show its status unelided and clear of the
// pause button.
TEST_F(MenuCardTest, StatusShowsWholeInEveryLanguageAndTheCardFillsItsMenu) {
    const Lang previous = currentLang();
    struct State {
        const char* name;
        bool compositor;
        bool paused;
        std::optional<PauseReason> reason;
    };
    const State states[] = {
        {"snowing", true, false, std::nullopt},         {"paused", true, true, std::nullopt},
        {"video", true, false, PauseReason::video},     {"call", true, false, PauseReason::call},
        {"battery", true, false, PauseReason::battery}, {"no compositor", false, false, std::nullopt},
    };
    for (const Lang lang : allLangs) {
        for (const State& state : states) {
            SCOPED_TRACE(rawValue(lang).toStdString() + " " + state.name);
            ShellWithWindows shell;
            Shell& s = shell.s;
            setLanguage(lang);
            s.factory->compositor = state.compositor;
            s.settings.setPaused(state.paused);
            s.launch();
            s.smart->setReason(state.reason);
            QMenu menu;
            s.delegate->menu().fill(menu, true);
            menu.popup(QPoint(0, 0));
            ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
            auto* item = qobject_cast<QWidgetAction*>(menu.actions().value(0));
            ASSERT_NE(item, nullptr);
            auto* card = qobject_cast<MenuCard*>(item->defaultWidget());
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->width(), menu.actionGeometry(item).width()) << "as wide as its menu";
            EXPECT_GE(card->width(), 300);

            // Every status of the seven languages shows whole: the card widens for it.
            auto* status = card->findChild<OneLineLabel*>(QStringLiteral("status"));
            ASSERT_NE(status, nullptr);
            // Equal texts mean the label did not elide.
            EXPECT_EQ(status->shownText(), status->text());
            EXPECT_LE(status->geometry().right(),
                      card->findChild<QPushButton*>(QStringLiteral("pause"))->geometry().left())
                << "clear of the pause button";
            menu.close();
        }
    }
    setLanguage(previous);
}

// Builds cards directly from a model and action callbacks, with no shell. The weather callback
// receives the tile's index, so clicking tile 2 records "weather 2". Real weather disables the
// whole tile group, and an update version adds a row named "update".
TEST_F(MenuCardTest, ButtonsActAndTheTilesRestUnderTheRealWeather) {
    std::vector<std::string> pressed;
    MenuCardActions actions;
    actions.pause = [&] { pressed.push_back("pause"); };
    actions.weather = [&](int raw) { pressed.push_back("weather " + std::to_string(raw)); };
    actions.santa = [&] { pressed.push_back("santa"); };
    actions.fireworks = [&] { pressed.push_back("fireworks"); };
    actions.update = [&] { pressed.push_back("update"); };
    MenuCardModel model;
    model.status = QStringLiteral("It's snowing");

    MenuCard card(model, actions);
    EXPECT_EQ(card.findChildren<QPushButton*>().size(), 6) << "pause, three tiles, Santa, fireworks";
    card.findChild<QPushButton*>(QStringLiteral("pause"))->click();
    const auto tiles = card.findChild<QWidget*>(QStringLiteral("weather"))->findChildren<QPushButton*>();
    ASSERT_EQ(tiles.size(), 3);
    tiles[2]->click();
    EXPECT_EQ(pressed, (std::vector<std::string>{"pause", "weather 2"}));

    model.realWeather = true;
    MenuCard underRealWeather(model, actions);
    EXPECT_FALSE(underRealWeather.findChild<QWidget*>(QStringLiteral("weather"))->isEnabled());

    // An update ready: a fourth row offers it.
    model.update = QStringLiteral("2.1");
    MenuCard withUpdate(model, actions);
    auto* update = withUpdate.findChild<QPushButton*>(QStringLiteral("update"));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(), QStringLiteral("⬇ ") + L(u"Оновити до %@", {QStringLiteral("2.1")}));
    update->click();
    EXPECT_EQ(pressed.back(), "update");
}

// The card is placed in a plain widget that stands in for a menu with the theme's palette. The
// status must reach a contrast of 4.5. On unselected tiles the title must also reach 4.5 and stay
// neutral in hue, while the flakes must be clearly blue.
TEST_F(MenuCardTest, TextsReadOnLightAndDarkMenus) {
    struct Case {
        const char* name;
        QColor window;
        QColor text;
    };
    const Case cases[] = {
        {"white", QColor(255, 255, 255), QColor(0, 0, 0)},
        {"light grey", QColor(239, 239, 239), QColor(0, 0, 0)},
        {"dark", QColor(42, 42, 42), QColor(230, 230, 230)},
    };
    // The palette is global, so the original is kept and put back after the loop.
    const QPalette original = QApplication::palette();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The desktop's theme sets the application's colours, which menus take.
        QPalette palette = original;
        palette.setColor(QPalette::Window, c.window);
        palette.setColor(QPalette::WindowText, c.text);
        palette.setColor(QPalette::Text, c.text);
        QApplication::setPalette(palette);
        QWidget menu;
        auto* layout = new QVBoxLayout(&menu);
        layout->setContentsMargins(0, 0, 0, 0);
        MenuCardModel model;
        model.status = QStringLiteral("Snow paused");
        model.weather = 1;
        // An empty action set is enough, since nothing is clicked here. The card is owned by
        // `menu` through its parent.
        auto* card = new MenuCard(model, {}, &menu);
        layout->addWidget(card);
        menu.adjustSize();
        const QImage image = menu.grab().toImage();
        const QRgb window = c.window.rgb();

        const QRgb status =
            strongest(image, in(card->findChild<OneLineLabel*>(QStringLiteral("status")), &menu), window);
        EXPECT_GE(contrast(status, window), 4.5) << "status line";

        // Unselected tiles: the title in the label colour, only the flakes blue.
        for (QPushButton* tile :
             card->findChild<QWidget*>(QStringLiteral("weather"))->findChildren<QPushButton*>()) {
            if (tile->property("selected").toBool()) continue;
            const QRect plate = in(tile, &menu);
            // The tile's background is sampled 3 pixels inside its left edge at mid-height, away
            // from its title and flakes.
            const QRgb back = image.pixel(plate.left() + 3, plate.center().y());
            const QRgb title =
                strongest(image, in(tile->findChild<QLabel*>(QStringLiteral("title")), &menu), back);
            EXPECT_GE(contrast(title, back), 4.5) << "tile title";
            // Blue and red within 24 of each other mean the title is not tinted blue.
            EXPECT_LT(std::abs(qBlue(title) - qRed(title)), 24) << "not blue";
            const QRgb flakes =
                strongest(image, in(tile->findChild<QLabel*>(QStringLiteral("flakes")), &menu), back);
            EXPECT_GT(qBlue(flakes) - qRed(flakes), 60) << "the flakes are blue";
        }
    }
    QApplication::setPalette(original);
}

// The label's preferred width is capped at 120 and its minimum width is 0. At its full width plus
// one it shows the whole text with no tooltip. At 120 and at 40 it shows a prefix followed by "…"
// that fits the width, and the tooltip holds the whole text.
TEST_F(MenuCardTest, OneLineLabelEndsInAnEllipsisWhereItDoesNotFit) {
    const QString text = QStringLiteral("Schnee ausgeblendet: Anruf oder Präsentation");
    OneLineLabel label(text, 120);
    const int whole = label.fontMetrics().horizontalAdvance(text);
    EXPECT_EQ(label.sizeHint(), QSize(120, label.fontMetrics().height()))
        << "asks for no more than its widest";
    EXPECT_EQ(label.minimumSizeHint().width(), 0);

    label.show();
    label.resize(whole + 1, label.sizeHint().height());
    EXPECT_EQ(label.shownText(), text);
    EXPECT_TRUE(label.toolTip().isEmpty());

    for (const int width : {120, 40}) {
        SCOPED_TRACE(width);
        label.resize(width, label.sizeHint().height());
        const QString shown = label.shownText();
        EXPECT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
        // `chopped(1)` drops the ellipsis, so the rest must be a prefix of the text.
        EXPECT_TRUE(text.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), width);
        EXPECT_EQ(label.toolTip(), text) << "the whole text on hover";
    }
}

} // namespace
