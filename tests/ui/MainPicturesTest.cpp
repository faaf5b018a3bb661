// The whole main window in every language and with each banner: nothing cut, nothing spilling out of
// its place, nothing left untranslated. With FLURRIN_UI_PICTURES naming a folder, each state is also
// rendered the way VELTA_MAIN_SNAPSHOT renders it, for a person to look at.

#include "ui/MainView.h"
#include "ui/QtUserInterface.h"
#include "ui/UiFixture.h"
#include "ui/VeltaModel.h"
#include "ui/kit/KButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Names one banner state and the changes it makes to the fakes.
struct Scene {
    const char* name;
    std::function<void(UiFakes&)> set;
};

// Each scene starts from fresh UiFakes, so a lambda sets only what differs from the defaults.
const Scene scenes[] = {
    {"plain", [](UiFakes&) {}},
    {"update",
     [](UiFakes& f) {
         f.updater.currentState = UpdaterState::available;
         f.updater.newestVersion = QStringLiteral("1.3.0");
     }},
    {"downloading",
     [](UiFakes& f) {
         f.updater.currentState = UpdaterState::downloading;
         f.updater.newestVersion = QStringLiteral("1.3.0");
         f.updater.fraction = 0.42;
     }},
    {"news",
     [](UiFakes& f) {
         f.news.item =
             NewsItem{QStringLiteral("n"),
                      QStringLiteral("Flurrin 1.3 brings snow that settles on the panel at the top of "
                                     "the screen as well."),
                      std::nullopt, QUrl(QStringLiteral("https://example.org/news"))};
     }},
    {"hidden", [](UiFakes& f) { f.shell.reason = PauseReason::call; }},
    {"no updates", [](UiFakes& f) { f.updater.updatable = false; }},
    {"failed update, real weather, themes",
     [](UiFakes& f) {
         f.updater.currentState = UpdaterState::failed;
         f.updater.errorKey = QStringLiteral("Не вдалося завантажити оновлення. Спробуйте ще раз.");
         f.updater.newestVersion = QStringLiteral("1.3.0");
         f.settings.setRealWeather(true);
         f.weather.liveSummary = QStringLiteral("Ivano-Frankivsk: light snow, -3°, wind 14 km/h");
         std::vector<ThemeInfo> list;
         // Five themes, so the themes area is filled.
         for (const char* id : {"fjord", "harbour", "meadow", "pines", "lighthouse"})
             list.push_back(themeNamed(QString::fromLatin1(id), 61500000));
         f.themes.themes = list;
         // harbour is mid-download at 37%, and meadow has failed.
         f.themes.running.insert(QStringLiteral("harbour"), 0.37);
         f.themes.failures.insert(QStringLiteral("meadow"));
     }},
};

// What a user sees cut, squeezed or spilling over in `view`.
QStringList layoutFaults(const QWidget& view) {
    QStringList faults;
    // Labels and buttons are named with their text, so a fault says which one.
    const auto name = [](const QWidget* w) {
        if (const auto* l = qobject_cast<const QLabel*>(w))
            return QStringLiteral("label “%1”").arg(l->text());
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            return QStringLiteral("%1 “%2”").arg(QString::fromLatin1(w->metaObject()->className()),
                                                 b->text());
        return QString::fromLatin1(w->metaObject()->className());
    };
    // Covers every descendant, not only direct children.
    for (const QWidget* w : view.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&view) || w->inherits("QScrollBar")) continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        // Word-wrapped labels can grow taller, so they fail on height against heightForWidth.
        // Other labels, KButtons and KSegmented fail on width against sizeHint. Any other
        // height-for-width widget fails on height.
        if (label && label->wordWrap()) {
            if (w->height() < w->heightForWidth(w->width()))
                faults << name(w) + QStringLiteral(" cut off below");
        } else if (label || w->inherits("flurrin::KButton") || w->inherits("flurrin::KSegmented")) {
            if (w->width() < w->sizeHint().width()) faults << name(w) + QStringLiteral(" squeezed");
        } else if (w->hasHeightForWidth() && w->height() < w->heightForWidth(w->width())) {
            faults << name(w) + QStringLiteral(" cut off below");
        }
        // Within its parent, unless the parent scrolls it; one put wholly outside is left out on purpose.
        const QWidget* parent = w->parentWidget();
        // QScrollArea names its viewport qt_scrollarea_viewport; its scrolled content may extend
        // past it by design.
        if (parent && parent != &view && parent->objectName() != QLatin1String("qt_scrollarea_viewport") &&
            parent->rect().intersects(w->geometry()) && !parent->rect().contains(w->geometry()))
            faults << name(w) + QStringLiteral(" spills out of ") + name(parent);
    }
    return faults;
}

// Visible texts that are still in Ukrainian.
QStringList untranslated(const QWidget& view) {
    // Built once and reused; it matches any character in the Cyrillic block U+0400 to U+04FF.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    QStringList found;
    for (const QLabel* l : view.findChildren<QLabel*>())
        if (l->isVisibleTo(&view) && l->text().contains(cyrillic)) found << l->text();
    for (const QAbstractButton* b : view.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&view) && b->text().contains(cyrillic)) found << b->text();
    return found;
}

TEST(MainPictures, EveryLanguageAndBannerFitsTheSmallestWindowWhole) {
    // Empty when the variable is unset, so no pictures are written.
    const QString pictures = qEnvironmentVariable("FLURRIN_UI_PICTURES");
    for (const Lang lang : allLangs) {
        for (const Scene& scene : scenes) {
            SCOPED_TRACE(rawValue(lang).toStdString() + " " + scene.name);
            UiFakes f;
            // Set before the model and view exist, so they build their texts in this language.
            setLanguage(lang);
            // Applied before the model is built, so the model reads the scene's state from the
            // start.
            scene.set(f);
            VeltaModel model(f.services(), f.finder());
            MainView view(model);
            // The narrowest window, tall enough that the column does not scroll.
            view.resize(MainView::minimumWidth, 2600);
            view.show();
            // Flushes posted events, such as deferred layout requests, so the geometry is final
            // before it is checked.
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(layoutFaults(view), QStringList());
            // Ukrainian texts are Cyrillic by design, so only the other languages are searched.
            if (lang != Lang::uk) {
                EXPECT_EQ(untranslated(view), QStringList());
            }
            if (!pictures.isEmpty()) {
                // A separate render at height 2400, rather than a grab of the view tested above.
                const QImage image = renderMainView(f.services(), f.finder(), MainView::minimumWidth, 2400);
                // Files are named after the language and scene, with spaces turned to dashes, e.g.
                // "no updates" becomes "<lang>-no-updates.png".
                image.save(QDir(pictures).filePath(rawValue(lang) + u'-' +
                                                   QString::fromLatin1(scene.name).replace(u' ', u'-') +
                                                   QStringLiteral(".png")));
            }
        }
    }
}

} // namespace
