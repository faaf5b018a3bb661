/*
 * Tests the welcome guide without a desktop. It covers the page table and its rules in
 * guide::pages, guide::isDone and guide::iconColumnWidth, and GuideView's navigation, keys and
 * Santa calls. It also covers the timing of drift retries on a FakeScheduler, lesson ticks posted
 * on the NotificationBus, retranslation, the setup page's controls and the picture painters. The
 * fixture builds views whose callbacks count finishes and report the guide's window number. The
 * fake shell records its calls as strings, which the tests count.
 */
#include "ui/guide/GuideView.h"

#include "foundation/NotificationBus.h"
#include "scene/Lesson.h"
#include "shell/fake/FakeScheduler.h"
#include "ui/FrameRatePicker.h"
#include "ui/UiFixture.h"
#include "ui/VeltaModel.h"
#include "ui/guide/GuideHeader.h"
#include "ui/guide/GuidePages.h"
#include "ui/guide/GuidePicture.h"
#include "ui/guide/PageDots.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/K.h"
#include "ui/kit/KSwitch.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Symbol.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// The number shows up in the fake shell's recorded calls, as in "prefillLesson(42)".
constexpr int guideWindow = 42;

class GuideViewTest : public ::testing::Test {
protected:
    UiFakes f;
    FakeScheduler scheduler;
    VeltaModel m{f.services(), f.finder()};
    // The guide's window, until a test takes it away.
    std::optional<int> window = guideWindow;
    // Counts how often the view's onStart callback ran, that is, how often the guide was finished.
    int starts = 0;

    std::unique_ptr<GuideView> make(int page) {
        GuideCallbacks callbacks;
        callbacks.onStart = [this] { ++starts; };
        // The window is read at each call, so a change made later affects later requests.
        callbacks.windowNumber = [this] { return window; };
        return std::make_unique<GuideView>(m, page, true, scheduler, std::move(callbacks));
    }
    // Counts only calls for window 42.
    long prefills() const { return f.shell.count("prefillLesson(42)"); }
    static void clickDot(GuideView& v, int page) {
        // Clicks the centre of the given page's dot, in the dots widget's own coordinates.
        QTest::mouseClick(v.dots(), Qt::LeftButton, {}, v.dots()->dotRect(page).center().toPoint());
    }
    static QString tickState(const GuideView& v, const QString& lesson) {
        for (const auto& [id, tick] : v.ticks())
            if (id == lesson)
                return tick->symbol() == Symbol::checkmarkCircleFill ? QStringLiteral("ticked")
                                                                     : QStringLiteral("open");
        // "none" means the page shown has no point for that lesson.
        return QStringLiteral("none");
    }
    static void post(const QString& lesson) {
        // Posts on the shared bus, so every live view hears it.
        NotificationBus::shared().post(NotificationBus::lesson, lesson);
    }
};

// Six pages in order: an opening page, shaking, the four gestures, surprises, setup and pause.
// Only page 4 is the setup page, and it has no points. The gestures use Alt and Ctrl, and pausing
// uses Ctrl Alt S.
TEST(GuidePages, SixPagesTeachTheirLessonsInOrder) {
    LanguageScope english(Lang::en);
    const std::vector<GuidePage> pages = guide::pages();
    ASSERT_EQ(pages.size(), std::size_t(guide::pageCount));
    const std::vector<QStringList> lessons{
        {}, {Lesson::shake}, {Lesson::heap, Lesson::ball, Lesson::snowman, Lesson::burst}, {},
        {}, {Lesson::pause}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(guide::lessons(pages[i]), lessons[i]);
        EXPECT_EQ(pages[i].setup, i == 4);
        EXPECT_FALSE(pages[i].title.isEmpty());
    }
    EXPECT_TRUE(pages[4].points.empty());
    EXPECT_EQ(pages[2].lead, pages[1].lead);
    // The gestures are taught with the keys this desktop uses.
    EXPECT_EQ(pages[2].points[0].keys, QStringList{QStringLiteral("Alt")});
    EXPECT_EQ(pages[2].points[1].keys, QStringList{QStringLiteral("Ctrl")});
    EXPECT_EQ(pages[5].points[1].keys,
              (QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("S")}));
    EXPECT_EQ(pages[0].title, QStringLiteral("It's snowing on your computer"));
    EXPECT_EQ(pages[5].points[2].text,
              QStringLiteral("The Flurrin window opens from the applications menu."));
}

// A page with lessons is done only when all of them are done, and names it does not teach are
// ignored, as in case 5. Pages without lessons, such as 0 and 4, are never done, even with every
// lesson done.
TEST(GuidePages, TheDoneRuleNeedsEveryLessonOfAPageThatHasAny) {
    LanguageScope english(Lang::en);
    const std::vector<GuidePage> pages = guide::pages();
    const struct {
        int page;
        QSet<QString> done;
        bool isDone;
    } cases[] = {
        {1, {}, false},
        {1, {Lesson::shake}, true},
        {2, {Lesson::heap, Lesson::ball, Lesson::snowman}, false},
        {2, {Lesson::heap, Lesson::ball, Lesson::snowman, Lesson::burst}, true},
        {0, {Lesson::shake, Lesson::pause}, false},
        {4,
         {Lesson::shake, Lesson::heap, Lesson::ball, Lesson::snowman, Lesson::burst, Lesson::pause},
         false},
        {5, {Lesson::pause, QStringLiteral("unknown")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(guide::isDone(pages[std::size_t(c.page)], c.done), c.isDone);
    }
}

TEST(GuidePages, TheIconColumnFollowsTheLongestRunOfKeyCaptions) {
    // Builds a page of points that carry only the given key captions.
    const auto page = [](std::vector<QStringList> keys) {
        GuidePage p;
        for (QStringList& k : keys)
            p.points.push_back({std::nullopt, nullptr, std::move(k), QStringLiteral("text"), std::nullopt});
        return p;
    };
    // Points without captions keep the narrow column of 34, one short caption gives 86, and both
    // the two-caption run and the long single caption give 104.
    EXPECT_EQ(guide::iconColumnWidth(page({})), 34);
    EXPECT_EQ(guide::iconColumnWidth(page({{}, {}})), 34);
    EXPECT_EQ(guide::iconColumnWidth(page({{QStringLiteral("⌃")}})), 86);
    EXPECT_EQ(guide::iconColumnWidth(page({{QStringLiteral("Ctrl")}, {}})), 86);
    EXPECT_EQ(guide::iconColumnWidth(page({{QStringLiteral("Ct"), QStringLiteral("rlA")}})), 104);
    EXPECT_EQ(guide::iconColumnWidth(page({{QStringLiteral("⌥ Option")}})), 104);
}

// Start pages outside 0 to 5 are clamped, so -3 gives 0 and 9 gives 5. The counter is one-based,
// so page 2 shows "3 / 6". Skip is missing on the last page, Back is missing on the first, and
// Next reads Start on the last.
TEST_F(GuideViewTest, TheStartPageIsClampedAndTheBarFollowsThePage) {
    const struct {
        int start, page;
        bool skip, back;
        QString next;
    } cases[] = {
        {-3, 0, true, false, QStringLiteral("Next")},
        {2, 2, true, true, QStringLiteral("Next")},
        {9, 5, false, true, QStringLiteral("Start")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const auto v = make(c.start);
        EXPECT_EQ(v->page(), c.page);
        EXPECT_EQ(v->header()->counter().text(), QStringLiteral("%1 / 6").arg(c.page + 1));
        EXPECT_EQ(v->skipButton() != nullptr, c.skip);
        EXPECT_EQ(v->backButton() != nullptr, c.back);
        EXPECT_EQ(v->nextButton()->text(), c.next);
        EXPECT_EQ(v->dots()->current(), c.page);
        EXPECT_EQ(v->header()->picture().page(), c.page);
    }
}

// Moving between pages never finishes the guide. Skip finishes it once, and Start on the last page
// finishes it again without leaving that page.
TEST_F(GuideViewTest, NextBackAndTheDotsMoveThePageAndOnlyStartAndSkipFinish) {
    const auto v = make(0);
    v->show();
    v->nextButton()->click();
    EXPECT_EQ(v->page(), 1);
    v->backButton()->click();
    EXPECT_EQ(v->page(), 0);
    clickDot(*v, 4);
    EXPECT_EQ(v->page(), 4);
    EXPECT_EQ(starts, 0);
    v->skipButton()->click();
    EXPECT_EQ(starts, 1);
    clickDot(*v, 5);
    v->nextButton()->click();
    EXPECT_EQ(starts, 2) << "the last page's button finishes the guide";
    EXPECT_EQ(v->page(), 5);
}

// The window must be active before key clicks reach it. Return and Enter both go on, Escape skips
// only where a Skip button exists, and on the last page Return finishes.
TEST_F(GuideViewTest, EscapeSkipsBeforeTheLastPageAndReturnGoesOn) {
    const auto v = make(3);
    v->show();
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QTest::keyClick(v.get(), Qt::Key_Return);
    EXPECT_EQ(v->page(), 4);
    QTest::keyClick(v.get(), Qt::Key_Escape);
    EXPECT_EQ(starts, 1);
    QTest::keyClick(v.get(), Qt::Key_Enter);
    EXPECT_EQ(v->page(), 5);
    QTest::keyClick(v.get(), Qt::Key_Escape);
    EXPECT_EQ(starts, 1) << "no Skip on the last page";
    QTest::keyClick(v.get(), Qt::Key_Return);
    EXPECT_EQ(starts, 2);
}

// Santa is called each time page 3 is entered by a dot, Next or Back, but not when the shown
// page's dot is clicked again, when the shell is absent, or when a view opens directly on page 3.
TEST_F(GuideViewTest, SantaIsCalledOnlyOnEnteringTheSurprisesPage) {
    const auto v = make(2);
    v->show();
    const auto santas = [&] { return f.shell.count("callSanta"); };
    clickDot(*v, 3);
    EXPECT_EQ(santas(), 1);
    clickDot(*v, 3);
    EXPECT_EQ(santas(), 1) << "the dot of the page shown";
    v->nextButton()->click();
    v->backButton()->click();
    EXPECT_EQ(santas(), 2) << "back from page 4";
    f.shellPresent = false;
    v->nextButton()->click();
    v->backButton()->click();
    EXPECT_EQ(santas(), 2) << "no shell, no call";
    EXPECT_EQ(v->page(), 3);

    const auto started = make(3);
    started->show();
    EXPECT_EQ(santas(), 2) << "opening at the page is no entering";
}

TEST_F(GuideViewTest, TheDriftIsAskedForAtMostTwentyTimesOnShowingEveryThreeTenthsOfASecond) {
    const auto v = make(0);
    v->show();
    EXPECT_EQ(prefills(), 1);
    scheduler.advance(0.29);
    EXPECT_EQ(prefills(), 1);
    scheduler.advance(0.01);
    EXPECT_EQ(prefills(), 2);
    scheduler.advance(60);
    EXPECT_EQ(prefills(), 20);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(scheduler.now, 60.3);
}

// Requests go out at 0, 0.3 and 0.6 s, giving 3. The fourth, at 0.9 s, is answered true, and no
// more follow.
TEST_F(GuideViewTest, TheRetriesEndWhenASceneLaysTheDrift) {
    const auto v = make(0);
    v->show();
    scheduler.advance(0.6);
    EXPECT_EQ(prefills(), 3);
    f.shell.prefill = [](int) { return true; };
    scheduler.advance(0.3);
    EXPECT_EQ(prefills(), 4);
    scheduler.advance(10);
    EXPECT_EQ(prefills(), 4);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// Once the showing retries have run out, the calls are cleared. Two requests on page 1 then give
// 20 prefills, and More snow sends one flurry and 6 more prefills. Pages 3 and 0 add none, and
// page 0 has no More snow button.
TEST_F(GuideViewTest, PagesOnTheDriftAndMoreSnowStartTheirOwnRetries) {
    const auto v = make(0);
    v->show();
    scheduler.advance(60);
    f.shell.calls.clear();

    v->nextButton()->click();
    clickDot(*v, 1); // the page shown: asks again all the same
    scheduler.advance(60);
    EXPECT_EQ(prefills(), 2 * 10);
    v->moreSnowButton()->click();
    EXPECT_EQ(f.shell.count("flurryLesson(42)"), 1);
    scheduler.advance(60);
    EXPECT_EQ(prefills(), 2 * 10 + 6);
    clickDot(*v, 3);
    clickDot(*v, 0);
    scheduler.advance(60);
    EXPECT_EQ(prefills(), 2 * 10 + 6) << "pages 3 and 0 teach on no drift";
    EXPECT_EQ(v->moreSnowButton(), nullptr);
}

// With no window number, nothing is sent and no retry stays pending. With a window but no shell,
// More snow schedules one task, yet after 60 s the shell has received no call at all.
TEST_F(GuideViewTest, WithoutAWindowOrAShellTheRetriesRunOutQuietly) {
    window.reset();
    const auto v = make(1);
    v->show();
    scheduler.advance(60);
    EXPECT_EQ(prefills(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    window = guideWindow;
    f.shellPresent = false;
    v->moreSnowButton()->click();
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    scheduler.advance(60);
    EXPECT_TRUE(f.shell.calls.empty());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// Destroying the view removes its pending retries. The advance afterwards would otherwise run
// callbacks on a deleted view.
TEST_F(GuideViewTest, NoRetryOutlivesTheView) {
    auto v = make(1);
    v->show();
    v->moreSnowButton()->click();
    scheduler.advance(0.3);
    EXPECT_GT(scheduler.pendingCount(), 0u);
    v.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(60);
}

// A lesson posted before its page is shown still ticks there. An empty name is ignored and an
// unknown name is kept, while a lesson name posted on the language topic is not counted. The six
// done lessons are shake, something new, heap, ball, snowman and burst. A repeated burst adds
// nothing.
TEST_F(GuideViewTest, PostedLessonsTickTheirPointsOnEveryPage) {
    const auto v = make(0);
    post(Lesson::shake);
    post(QString()); // no lesson named: nothing
    post(QStringLiteral("something new"));
    NotificationBus::shared().post(NotificationBus::language, Lesson::ball);
    EXPECT_EQ(v->done(), (QSet<QString>{Lesson::shake, QStringLiteral("something new")}));
    EXPECT_TRUE(v->doneLabel()->isHidden()) << "page 0 is never done";

    v->nextButton()->click();
    EXPECT_EQ(tickState(*v, Lesson::shake), QStringLiteral("ticked")) << "done before the page was shown";
    EXPECT_FALSE(v->doneLabel()->isHidden());
    EXPECT_EQ(v->doneLabel()->text(), QStringLiteral("Well done!"));

    v->nextButton()->click();
    for (const QString& lesson : {Lesson::heap, Lesson::ball, Lesson::snowman}) {
        EXPECT_EQ(tickState(*v, lesson), QStringLiteral("open"));
        post(lesson);
        EXPECT_EQ(tickState(*v, lesson), QStringLiteral("ticked"));
        EXPECT_TRUE(v->doneLabel()->isHidden()) << lesson.toStdString();
    }
    post(Lesson::burst);
    EXPECT_FALSE(v->doneLabel()->isHidden());
    post(Lesson::burst);
    EXPECT_EQ(v->done().size(), 6);
}

// Language is switched through the model inside a German scope and switched back before the scope
// ends. The page, the ticks and the done label survive both changes.
TEST_F(GuideViewTest, ALanguageChangeRetranslatesAndKeepsThePageAndTheTicks) {
    const auto v = make(5);
    post(Lesson::pause);
    ASSERT_FALSE(v->doneLabel()->isHidden());
    {
        LanguageScope german(Lang::de);
        m.pickLanguage(Lang::de);
        EXPECT_EQ(v->page(), 5);
        EXPECT_EQ(v->title()->text(), QStringLiteral("Alles griffbereit"));
        EXPECT_EQ(v->nextButton()->text(), QStringLiteral("Los geht's"));
        EXPECT_EQ(tickState(*v, Lesson::pause), QStringLiteral("ticked"));
        EXPECT_FALSE(v->doneLabel()->isHidden());
        EXPECT_EQ(v->doneLabel()->text(), QStringLiteral("Gut gemacht!"));
        m.pickLanguage(Lang::en);
    }
    EXPECT_EQ(v->title()->text(), QStringLiteral("Everything at hand"));
}

// Expected columns: 34 on pages 0, 1 and 3; 86 on page 2; 0 on the setup page, which has no
// points; and at least 104 on page 5. The lead is ice-coloured only on the pages that teach
// lessons.
TEST_F(GuideViewTest, TheLeadColourAndTheIconColumnFollowThePage) {
    const auto v = make(0);
    const int expectedColumn[] = {34, 34, 86, 34, 0, 104};
    for (int page = 0; page < guide::pageCount; ++page) {
        SCOPED_TRACE(page);
        clickDot(*v, page);
        const bool teaches = page == 1 || page == 2 || page == 5;
        EXPECT_EQ(v->lead()->palette().color(QPalette::WindowText), teaches ? K::ice : K::dim);
        // The pause keys need a little more than the widest step.
        if (page == 5)
            EXPECT_GE(v->iconColumn(), expectedColumn[page]);
        else
            EXPECT_EQ(v->iconColumn(), expectedColumn[page]);
    }
}

// The login switch and the model follow each other both ways, and the fake login item follows the
// model.
TEST_F(GuideViewTest, TheSetupPageDrivesTheSharedModel) {
    const auto v = make(4);
    v->show();
    auto* login = v->findChild<KSwitch*>();
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->isChecked());
    login->click();
    EXPECT_TRUE(m.login());
    EXPECT_TRUE(f.loginItem.isEnabled());
    m.setLogin(false);
    EXPECT_FALSE(login->isChecked()) << "the switch follows the model";

    auto* fps = v->findChild<FrameRatePicker*>();
    ASSERT_TRUE(fps);
    EXPECT_EQ(fps->width(), 250);
    EXPECT_EQ(fps->segments(),
              (QStringList{QStringLiteral("Auto"), QStringLiteral("30 fps"), QStringLiteral("60 fps")}));
    // A click at 5/6 of the width falls in the third of three equal segments. For example, on a
    // 250-wide picker x is 208, which selects mode 2 in the model and the settings.
    const QRect r = fps->rect();
    QTest::mouseClick(fps, Qt::LeftButton, {}, QPoint(r.width() * 5 / 6, r.height() / 2));
    EXPECT_EQ(m.fpsMode(), 2);
    EXPECT_EQ(f.settings.fpsMode(), 2);
    // 7 has no segment, so none is selected.
    m.setFpsMode(7);
    EXPECT_EQ(fps->selected(), std::nullopt) << "a value no segment stands for";

    // X11 needs no permission to read the windows: the row says so and offers no button.
    QStringList labels;
    for (const PlainButton* b : v->findChildren<PlainButton*>())
        labels << b->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Permission granted")));
}

// The path stays inside its rectangle, within 0.01. The peak is found by sampling the path every
// 0.0005 of its length and keeping the highest point.
TEST(GuidePicture, TheDriftIsAMoundInsideItsRectangle) {
    const QRectF window(10, 20, 236, 14);
    const QPainterPath drift = guide::driftPath(window);
    EXPECT_TRUE(window.adjusted(-0.01, -0.01, 0.01, 0.01).contains(drift.boundingRect()));
    // Its peak: about 1.2 below the top, about 184 from the left edge.
    double peakX = 0;
    double peakY = window.bottom();
    for (double t = 0; t <= 1; t += 0.0005) {
        const QPointF at = drift.pointAtPercent(t);
        if (at.y() < peakY) {
            peakY = at.y();
            peakX = at.x();
        }
    }
    EXPECT_NEAR(peakY - window.top(), 1.2, 0.15);
    EXPECT_NEAR(peakX - window.left(), 184, 3);

    // A rectangle with no height gives a path with no height.
    const QRectF flat(0, 5, 100, 0);
    EXPECT_EQ(guide::driftPath(flat).boundingRect().height(), 0) << "no height: its bottom line";
}

TEST(GuidePicture, TheNosePointsRight) {
    const QPainterPath nose = guide::trianglePath(QRectF(0, 0, 14, 5));
    // The tip is at the right middle: (13, 2.5) lies inside and (13, 0.5) outside. (1, 0.5) lies
    // inside, so the wide side is on the left.
    EXPECT_TRUE(nose.contains(QPointF(13, 2.5)));
    EXPECT_FALSE(nose.contains(QPointF(13, 0.5)));
    EXPECT_TRUE(nose.contains(QPointF(1, 0.5)));
}

TEST(GuidePicture, EveryPageHasItsOwnPictureAndAnyOtherPageShowsTheControls) {
    LanguageScope english(Lang::en);
    const auto paint = [](int page) {
        // Each page is painted into a transparent 700 by 190 image.
        QImage image(700, 190, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        guide::paintPicture(p, page, QRectF(0, 0, 700, 190));
        return image;
    };
    QImage empty(700, 190, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    std::vector<QImage> pictures;
    // Every page paints something, and no two pages paint the same image.
    for (int page = 0; page < guide::pageCount; ++page) {
        pictures.push_back(paint(page));
        EXPECT_NE(pictures.back(), empty) << page;
        for (int other = 0; other < page; ++other)
            EXPECT_NE(pictures.back(), pictures[std::size_t(other)]) << page << " and " << other;
    }
    // Pages out of range, 7 and -1, paint page 5's picture, the controls.
    EXPECT_EQ(paint(7), pictures[5]);
    EXPECT_EQ(paint(-1), pictures[5]);
}

} // namespace
