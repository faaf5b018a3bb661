/*
 * Builds the guide's six pages in the current interface language and answers questions about them.
 * pages() puts together each page's points through helpers that each fill one kind of icon.
 * lessons, isDone and iconColumnWidth read those points. clampPage and teachesOnDrift work on page
 * numbers alone and rely on the order pages() returns.
 */
#include "ui/guide/GuidePages.h"

#include "foundation/Lang.h"
#include "scene/Lesson.h"
#include "ui/kit/Art.h"

#include <algorithm>

namespace flurrin::guide {

namespace {

using LessonId = std::optional<QString>;

// Fields follow GuidePoint's order (symbol, image, keys, text, lesson); each helper leaves the
// other two icon fields empty.
GuidePoint withSymbol(Symbol symbol, const QString& text, LessonId lesson = std::nullopt) {
    return {symbol, nullptr, {}, text, std::move(lesson)};
}

GuidePoint withPicture(const QImage* image, const QString& text) {
    return {std::nullopt, image, {}, text, std::nullopt};
}

GuidePoint withKeys(const QStringList& keys, const QString& text, LessonId lesson) {
    return {std::nullopt, nullptr, keys, text, std::move(lesson)};
}

} // namespace

std::vector<GuidePage> pages() {
    // The keys this desktop uses: Alt where the gestures were taught with Option.
    const QString alt = QStringLiteral("Alt");
    const QString ctrl = L(u"Ctrl");
    // The lead shared by pages 1 and 2, the pages teachesOnDrift names.
    const QString tryNow = L(u"Спробуйте просто зараз — на даху цього вікна вже лежить сніг ↑");
    // The order must match pageCount, surprisesPage, teachesOnDrift and the page numbers
    // paintPicture draws by; the fifth page has no points and sets setup.
    return {
        {L(u"На вашому комп'ютері сніжить"),
         L(u"Flurrin — живий сніг на робочому столі. Хвилина — і ви знаєте все."),
         {
             withSymbol(
                 Symbol::cursorarrowClick2,
                 L(u"Сніг падає поверх усього, але кліки проходять крізь нього — працюйте як завжди.")),
             withSymbol(Symbol::globe,
                        L(u"Мову можна змінити вгорі праворуч — тут або пізніше у вікні Flurrin.")),
         }},
        {L(u"Сніг і замети"),
         tryNow,
         {
             withSymbol(Symbol::macwindow,
                        L(u"Замети ростуть на верхніх краях вікон, на доці чи панелі й унизу екрана.")),
             withSymbol(
                 Symbol::handDraw,
                 L(u"Різко потягніть вікно — сніг злетить. Закриєте чи згорнете вікно — замет обсиплеться."),
                 Lesson::shake),
             withSymbol(Symbol::arrowUpLeftAndArrowDownRight,
                        L(u"У програмах на весь екран заметів немає — тільки сніг, що падає.")),
         }},
        {L(u"Сніжки й сніговик"),
         tryNow,
         {
             withKeys(
                 {alt},
                 L(u"Затисніть і ведіть курсором по замету — наберете купку снігу. Відпустіть на замаху — "
                   u"купка полетить."),
                 Lesson::heap),
             withKeys({ctrl},
                      L(u"Затисніть і ведіть по замету — зліпиться кругла сніжка. Тягніть її мишкою куди "
                        u"завгодно."),
                      Lesson::ball),
             withSymbol(Symbol::faceSmiling,
                        L(u"Поставте сніжку на сніжку — оживе сніговик з очима, носом і руками."),
                        Lesson::snowman),
             withSymbol(Symbol::handTap, L(u"Подвійний клік по сніжці — і вона розсиплеться."),
                        Lesson::burst),
         }},
        {L(u"Сюрпризи"),
         L(u"Слідкуйте за небом і заметами."),
         {
             withPicture(&Art::sleigh(), L(u"Раз на 20–30 хв пролітає Санта — своїм маршрутом через робочі "
                                           u"столи. Встигніть за ним на "
                                           u"сусідній!")),
             withPicture(&Art::bird(), L(u"Снігурі сідають на замети, клюють сніг і злітають від курсора.")),
             withPicture(&Art::star(), L(u"Падаючі зірки, гірлянда, а в новорічну ніч — салют.")),
             withSymbol(Symbol::cloudSnow,
                        L(u"Сніг як за вікном: Flurrin може брати справжню погоду вашого міста.")),
         }},
        {L(u"Налаштуйте під себе"), L(u"Пізніше все це є у вікні Flurrin → «Налаштування»."), {}, true},
        {L(u"Усе під рукою"),
         L(u"Готово! Кілька підказок наостанок."),
         {
             withSymbol(
                 Symbol::snowflake,
                 L(u"Сніжинка ❄︎ на панелі — швидкі налаштування й "
                   u"пауза.")),
             withKeys({ctrl, alt, QStringLiteral("S")},
                      L(u"Пауза. Під час відео на весь екран і дзвінків сніг ховається сам."), Lesson::pause),
             withSymbol(Symbol::squareGrid2x2, L(u"Вікно Flurrin відкривається з меню програм.")),
             withSymbol(Symbol::sliderHorizontal3, L(u"Режим снігу, Санта, шпалери — у вікні Flurrin.")),
         }},
    };
}

int clampPage(int n) {
    // Example: -1 becomes 0 and 9 becomes 5.
    return std::clamp(n, 0, pageCount - 1);
}

bool teachesOnDrift(int page) {
    return page == 1 || page == 2;
}

QStringList lessons(const GuidePage& page) {
    QStringList ids;
    // Points without a lesson are skipped, so the list can be shorter than the points.
    for (const GuidePoint& point : page.points)
        if (point.lesson) ids << *point.lesson;
    return ids;
}

bool isDone(const GuidePage& page, const QSet<QString>& done) {
    const QStringList ids = lessons(page);
    // The empty check matters because all_of is true on an empty range; page 2, by contrast, is
    // done only once heap, ball, snowman and burst are all in done.
    return !ids.isEmpty() && std::ranges::all_of(ids, [&](const QString& id) { return done.contains(id); });
}

int iconColumnWidth(const GuidePage& page) {
    qsizetype longest = 0;
    for (const GuidePoint& point : page.points)
        longest = std::max(longest, point.keys.join(QString()).size());
    // Points with symbols or pictures only, or no points at all, give the narrow column.
    if (longest == 0) return 34;
    return longest <= 4 ? 86 : 104;
}

} // namespace flurrin::guide
