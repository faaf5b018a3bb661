/*
 * Exercises the real MainView widget tree over a VeltaModel whose services are fakes from UiFakes.
 * Each test edits fake state (settings, shell reason, updater), calls `refresh()` on the model and
 * then reads or clicks the header's and top bar's widgets. The small helpers collect the visible
 * labels, button captions and section titles, measured against a root widget, so most checks work
 * before the window is ever shown. The last test renders the view offscreen and samples pixels of
 * the picture.
 */
#include "ui/MainView.h"

#include "foundation/Clock.h"
#include "shell/ShellActions.h"
#include "support/ManualClock.h"
#include "support/SkyPixel.h"
#include "ui/HeaderSnow.h"
#include "ui/LanguageMenu.h"
#include "ui/MainHeader.h"
#include "ui/QtUserInterface.h"
#include "ui/TopBar.h"
#include "ui/UiFixture.h"
#include "ui/VeltaModel.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/K.h"
#include "ui/kit/KSection.h"
#include "ui/kit/PlainButton.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// The texts a user sees in `root`: labels and button captions of the widgets shown.
QStringList shownTexts(const QWidget& root) {
    // `isVisibleTo(&root)` judges visibility relative to `root`, so an unshown view still reports
    // the widgets that would appear. Empty texts are skipped.
    QStringList texts;
    for (const QLabel* l : root.findChildren<QLabel*>())
        if (l->isVisibleTo(&root) && !l->text().isEmpty()) texts << l->text();
    for (const KButton* b : root.findChildren<KButton*>())
        if (b->isVisibleTo(&root) && !b->text().isEmpty()) texts << b->text();
    return texts;
}

// Each visible KSection's first QLabel is taken as its title, in the order `findChildren` yields,
// which the section-order test depends on.
QStringList sectionTitles(const MainView& view) {
    QStringList titles;
    for (const KSection* s : view.findChildren<KSection*>())
        if (s->isVisibleTo(&view)) titles << s->findChild<QLabel*>()->text();
    return titles;
}

// Returns the first visible button of the given type whose caption matches exactly, or nullptr if
// none does.
template <class Button> Button* buttonNamed(const QWidget& root, const QString& text) {
    for (Button* b : root.findChildren<Button*>())
        if (b->text() == text && b->isVisibleTo(&root)) return b;
    return nullptr;
}

// Member order matters: the model is built from the fakes and the view from the model. Destruction
// runs in reverse, so the view goes before the model it refers to.
class MainViewTest : public ::testing::Test {
protected:
    UiFakes f;
    std::unique_ptr<VeltaModel> m = std::make_unique<VeltaModel>(f.services(), f.finder());
    std::unique_ptr<MainView> view = std::make_unique<MainView>(*m);

    MainHeader& header() { return *view->header(); }
};

// The same rules as `statusLine`, driven through the fakes: pause state and shell reason are set,
// the model refreshes, and the header must follow.
TEST_F(MainViewTest, TheHeaderFollowsThePauseAndTheSmartPause) {
    const struct {
        const char* name;
        bool paused;
        std::optional<PauseReason> reason;
        bool live;
        QString status;
        bool newYear;
        QString button;
    } rows[] = {
        {"snowing", false, std::nullopt, true, QStringLiteral("It's snowing"), true, QStringLiteral("Pause")},
        {"hidden", false, PauseReason::call, false, QStringLiteral("Snow hidden: call or presentation"),
         false, QStringLiteral("Pause")},
        {"paused", true, std::nullopt, false, QStringLiteral("Snow paused"), true,
         QStringLiteral("Turn on snow")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        f.settings.setPaused(row.paused);
        f.shell.reason = row.reason;
        m->refresh();
        EXPECT_EQ(header().dotIsLive(), row.live);
        EXPECT_EQ(header().statusText().text(), row.status);
        EXPECT_EQ(header().newYearLine().isVisibleTo(view.get()), row.newYear);
        // The line's text is always the current countdown; only its visibility depends on the row.
        EXPECT_EQ(header().newYearLine().text(),
                  ShellActions::newYearCountdown(localDateTime(flurrin::clock().wall())));
        EXPECT_EQ(header().bigButton().text(), row.button);
        // The button's width hint is at least 150 + 2 × 22 = 194 in every state, so switching
        // between "Pause" and "Turn on snow" does not change its width.
        EXPECT_GE(header().bigButton().sizeHint().width(), 150 + 2 * 22) << "the label keeps its width";
    }
}

// Walks the updater through its states. `available` gives an enabled badge with a download symbol,
// and a click asks the fake to install. After the next refresh the download stage keeps the text
// but disables the badge. `upToDate` shows the plain version with no symbol.
TEST_F(MainViewTest, TheBadgeOffersAnAvailableUpdateAndOtherwiseShowsTheVersion) {
    f.updater.newestVersion = QStringLiteral("2.0");
    f.updater.currentState = UpdaterState::available;
    m->refresh();
    const PlainButton& badge = header().badge();
    EXPECT_EQ(badge.text(), QStringLiteral("Update available: 2.0"));
    EXPECT_EQ(badge.symbol(), Symbol::arrowDownCircleFill);
    ASSERT_TRUE(badge.isEnabled());
    // `header()` hands out const references, and QTest needs a mutable widget to click.
    QTest::mouseClick(const_cast<PlainButton*>(&badge), Qt::LeftButton);
    EXPECT_EQ(f.updater.installs, 1);

    m->refresh(); // the fake went on to download
    EXPECT_EQ(badge.text(), QStringLiteral("Update available: 2.0"));
    EXPECT_FALSE(badge.isEnabled());

    f.updater.currentState = UpdaterState::upToDate;
    m->refresh();
    EXPECT_EQ(badge.text(), QStringLiteral("Version 1.0 ✓"));
    EXPECT_FALSE(badge.symbol());
    EXPECT_TRUE(badge.isEnabled()) << "a version text is not dimmed like a disabled button";
    // The version badge stays enabled so it is not drawn dimmed, and mouse events pass through it
    // instead.
    EXPECT_TRUE(badge.testAttribute(Qt::WA_TransparentForMouseEvents)) << "it only reads";
}

TEST_F(MainViewTest, TheColumnHoldsTheFiveSectionsInOrder) {
    EXPECT_EQ(sectionTitles(*view),
              (QStringList{QStringLiteral("How to play with snow"), QStringLiteral("Snow"),
                           QStringLiteral("Surprises"), QStringLiteral("Flurrin desktop pictures"),
                           QStringLiteral("Settings")}));
}

// `wallShown` is set before switching to Polish and must survive the rebuild. Every English text
// must disappear except the ones that are the same in both languages: anything with the app name,
// the separator dot, or a digit 1.
TEST_F(MainViewTest, ALanguageChangeRebuildsEveryTextAtOnceAndKeepsTheViewsState) {
    view->state().wallShown = 23;
    const QStringList english = shownTexts(*view);
    ASSERT_TRUE(english.contains(QStringLiteral("Contact us")));
    m->pickLanguage(Lang::pl);
    EXPECT_EQ(view->builtLang(), Lang::pl);
    const QStringList polish = shownTexts(*view);
    EXPECT_TRUE(polish.contains(QStringLiteral("Pada śnieg"))) << polish.join(u'|').toStdString();
    // `value(4)` yields an empty string instead of failing if fewer than five sections are found.
    EXPECT_EQ(sectionTitles(*view).value(4), QStringLiteral("Ustawienia"));
    for (const QString& text : english) {
        // The name and the version are the same in every language.
        if (text.contains(QStringLiteral("Flurrin")) || text == QStringLiteral("·") || text.contains(u'1'))
            continue;
        EXPECT_FALSE(polish.contains(text)) << text.toStdString() << " was not rebuilt";
    }
    EXPECT_EQ(view->state().wallShown, 23);
}

// The window has to be active so the Space key press reaches it. A click pauses and Space resumes,
// and each toggle must reach the shell as an `applyPause` call.
TEST_F(MainViewTest, TheBigButtonAndSpacePauseAndResume) {
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::mouseClick(const_cast<GoldButton*>(&header().bigButton()), Qt::LeftButton);
    EXPECT_TRUE(f.settings.paused());
    EXPECT_EQ(header().bigButton().text(), QStringLiteral("Turn on snow"));
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_FALSE(f.settings.paused());
    EXPECT_EQ(f.shell.calls, (std::vector<std::string>{"applyPause", "applyPause"}));
}

// Contact always goes to the support service. The guide button calls the shell only while one is
// present; with `shellPresent` false the click leaves no shell call.
TEST_F(MainViewTest, TheTopBarCallsSupportAndTheGuideOnlyThroughAShell) {
    auto* contact = buttonNamed<GhostButton>(*view->topBar(), QStringLiteral("Contact us"));
    ASSERT_TRUE(contact);
    EXPECT_FALSE(contact->toolTip().isEmpty()) << "the support address";
    QTest::mouseClick(contact, Qt::LeftButton);
    EXPECT_EQ(f.support.contacts, 1);

    auto* guide = buttonNamed<GhostButton>(*view->topBar(), QStringLiteral("Instructions"));
    ASSERT_TRUE(guide);
    f.shellPresent = false;
    QTest::mouseClick(guide, Qt::LeftButton);
    EXPECT_TRUE(f.shell.calls.empty());
    f.shellPresent = true;
    QTest::mouseClick(guide, Qt::LeftButton);
    EXPECT_EQ(f.shell.calls, std::vector<std::string>{"showHelpItem"});
}

// The language change replaces the top bar and its menu button. A QPointer is used because it
// turns null once the old bar and its menu are deleted. The language switch also reaches the shell
// as one `applyPause` call.
TEST_F(MainViewTest, TheLanguageMenusChoiceSwitchesTheModel) {
    auto* menuButton = view->topBar()->findChild<LanguageMenu*>();
    ASSERT_TRUE(menuButton);
    EXPECT_EQ(menuButton->toolTip(), QStringLiteral("App language"));
    // The menu belongs to its button, which the language change replaces.
    const QPointer<QMenu> menu = menuButton->makeMenu();
    QAction* polish = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(flag(Lang::pl))) polish = a;
    ASSERT_TRUE(polish);
    polish->trigger();
    EXPECT_EQ(m->lang(), Lang::pl);
    EXPECT_EQ(f.shell.calls, std::vector<std::string>{"applyPause"});
    // Deletions queued with `deleteLater` only happen when posted DeferredDelete events run; this
    // flushes them so the old bar is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* rebuilt = view->topBar()->findChild<LanguageMenu*>();
    ASSERT_TRUE(rebuilt);
    EXPECT_FALSE(menu) << "gone with the old bar";
    const QMenu* again = rebuilt->makeMenu();
    // Index 5 is where the Polish entry sits in the rebuilt menu, and it now carries the check
    // mark.
    EXPECT_TRUE(again->actions().at(5)->text().endsWith(QStringLiteral("  ✓"))) << "the mark moved to Polski";
}

TEST_F(MainViewTest, TheNewYearLineTurnsAtMidnight) {
    // The view is built only after the manual clock is set, so its first New Year text comes from
    // the last evening of the year, 200 ms before midnight.
    ManualClock time;
    const QDateTime lastEvening(QDate(2025, 12, 31), QTime(23, 59, 59, 800));
    // The wall clock is in seconds, so milliseconds since the epoch are divided by 1000. The
    // date-time has no zone, so it is local time.
    time.setWall(static_cast<double>(lastEvening.toMSecsSinceEpoch()) / 1000);
    MainView fresh(*m);
    EXPECT_EQ(fresh.header()->newYearLine().text(), QStringLiteral("New Year is tomorrow! 🎆"));
    // Advancing 0.5 s crosses midnight. The text changes later through the event loop, not at
    // once, so the check polls for up to 4000 ms.
    time.advance(0.5);
    EXPECT_TRUE(waitUntil(
        [&] { return fresh.header()->newYearLine().text() != QStringLiteral("New Year is tomorrow! 🎆"); },
        4000));
    EXPECT_EQ(fresh.header()->newYearLine().text(), QStringLiteral("Happy New Year! 🎄"));
}

TEST_F(MainViewTest, ADoubleClickOnTheBarMaximisesAndRestores) {
    view->resize(MainView::idealWidth, MainView::idealHeight);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    TopBar* bar = view->topBar();
    // The point 60 to the left of the bar's centre must hit no child widget, so the double click
    // lands on the bar itself and not on a button.
    const QPoint empty(bar->width() / 2 - 60, bar->height() / 2);
    ASSERT_EQ(bar->childAt(empty), nullptr) << "an empty part of the bar";
    QTest::mouseDClick(bar, Qt::LeftButton, {}, empty);
    // Maximising goes through the window manager and happens asynchronously, hence the polling.
    EXPECT_TRUE(waitUntil([&] { return view->isMaximized(); }));
    QTest::mouseDClick(bar, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(waitUntil([&] { return !view->isMaximized(); }));
}

// There is one shared scene (`mainScene`) for every view. Its ticker runs at 30 fps only while a
// view is exposed and pauses when the view is unshown, minimised or hidden. A second view reuses
// the scene, so the flake count stays at 40 instead of doubling.
TEST_F(MainViewTest, TheHeaderSnowIsSharedAndTicksOnlyWhileAViewShowsIt) {
    auto* snow = view->header()->findChild<HeaderSnow*>();
    ASSERT_TRUE(snow);
    EXPECT_EQ(snow->scene(), HeaderSnow::mainScene());
    EXPECT_TRUE(snow->isPaused()) << "not shown yet";
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_FALSE(snow->isPaused());
    EXPECT_EQ(snow->ticker().framesPerSecond(), 30);
    view->showMinimized();
    // Minimising and restoring reach the widget through window-manager events, so both checks poll
    // instead of reading the state at once.
    EXPECT_TRUE(waitUntil([&] { return snow->isPaused(); })) << "minimised";
    view->showNormal();
    EXPECT_TRUE(waitUntil([&] { return !snow->isPaused(); }));
    view->hide();
    EXPECT_TRUE(snow->isPaused()) << "closed";

    MainView second(*m);
    EXPECT_EQ(second.header()->findChild<HeaderSnow*>()->scene(), snow->scene());
    EXPECT_EQ(HeaderSnow::mainScene()->flakes().size(), 40u) << "presented twice, made once";
}

TEST(MainViewPicture, TheSnapshotShowsTheDarkWindowTheNightHeaderAndTheGoldButton) {
    UiFakes f;
    // Without a shell the view is rendered in the state where no shell is present.
    f.shellPresent = false;
    // Tall enough for the whole column: no scroll bar takes the right edge.
    const QImage image = renderMainView(f.services(), f.finder(), 760, 2400);
    ASSERT_EQ(image.size(), QSize(760, 2400));
    // Colours count as equal when every channel differs by at most 3, which allows for rounding in
    // rendering.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    EXPECT_TRUE(near(image.pixelColor(4, 2380), K::bg)) << "the window's background";
    EXPECT_TRUE(near(skyPixel(image, 360, 4), K::nightTop)) << "the top bar";
    // The header runs from the bar's foot down 190 points, lighter toward its foot.
    const QColor high = skyPixel(image, 2, 42);
    const QColor low = skyPixel(image, 2, 40 + 100);
    EXPECT_TRUE(near(high, K::nightTop)) << high.name().toStdString();
    // "Lighter toward its foot" means the lower sample's blue is more than 20 above the upper
    // sample's blue.
    EXPECT_GT(low.blue(), high.blue() + 20) << low.name().toStdString();
    // The big button: a gold capsule at the header row's right end.
    const QColor gold = image.pixelColor(760 - 26 - 8, 40 + 190 - 34 - 38);
    EXPECT_GT(gold.red(), 200);
    EXPECT_GT(gold.red(), gold.blue() + 50) << gold.name().toStdString();
}

} // namespace
