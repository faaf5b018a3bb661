#pragma once

#include "foundation/Lang.h"
#include "shell/Scheduler.h"
#include "ui/guide/GuidePages.h"

#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace flurrin {

class GhostButton;
class GoldButton;
class GuideHeader;
class PageDots;
class PlainButton;
class SymbolView;
class VeltaModel;

// What the guide's window gives its view.
struct GuideCallbacks {
    // The setup page's permission button.
    std::function<void()> onDock = [] {};
    // Held for the window; the view ends the guide only through onStart.
    std::function<void()> onClose = [] {};
    // Finishes the guide: Skip and the last page's button.
    std::function<void()> onStart = [] {};
    // The guide window's number in the window list; none while there is no window.
    std::function<std::optional<int>()> windowNumber = [] { return std::nullopt; };
};

// The welcome guide's content: a header with live snow, the page's picture, a counter and the
// language menu; the page's title, lead and points (or, on the setup page, the first settings); and a
// bar with page dots, Skip, Back and Next. It also runs the lessons: it ticks the points whose lesson
// the snow scenes or the pause toggle report on the notification bus, asks the shell to lay snow on
// the guide's own window for the pages that are tried on a drift, and calls Santa on entering the
// surprises page. A language change rebuilds every text and keeps the page and the ticks.
class GuideView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int viewWidth = 700;
    static constexpr int viewHeight = 610;
    // Asking for the drift again until some scene has one for the guide's window.
    static constexpr double retryDelay = 0.3;
    static constexpr int triesOnShow = 20;
    static constexpr int triesOnPage = 10;
    static constexpr int triesOnMoreSnow = 6;

    // `scheduler` runs the drift's retries and must outlive the view.
    GuideView(VeltaModel& m, int startPage, bool showDockButton, Scheduler& scheduler,
              GuideCallbacks callbacks = {}, QWidget* parent = nullptr);
    ~GuideView() override;

    int page() const { return page_; }
    // Every lesson reported since the view was made.
    const QSet<QString>& done() const { return done_; }
    bool showDockButton() const { return showDockButton_; }

    // The parts the tests read; rebuilt with each page and language.
    GuideHeader* header() const { return header_; }
    QLabel* title() const { return title_; }
    QLabel* lead() const { return lead_; }
    // Shown while the page is done.
    PlainButton* doneLabel() const { return doneLabel_; }
    // Present on the pages tried on a drift.
    GhostButton* moreSnowButton() const { return moreSnow_; }
    PageDots* dots() const { return dots_; }
    // Absent on the last page.
    PlainButton* skipButton() const { return skip_; }
    // Absent on the first page.
    GhostButton* backButton() const { return back_; }
    GoldButton* nextButton() const { return next_; }
    // The ticks of the shown page's lessons, by lesson id.
    const std::vector<std::pair<QString, SymbolView*>>& ticks() const { return ticks_; }
    // The width of the shown page's icon column.
    int iconColumn() const { return iconColumn_; }

    QSize sizeHint() const override { return {viewWidth, viewHeight}; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void go(int n);
    void fillDrift(int tries);
    void moreSnow();
    void lessonReported(const QString& id);
    // Builds the content and the bar for the current page and language; `fade` fades the content in.
    void build(bool fade);
    QWidget* buildContent(const GuidePage& page);
    QWidget* buildPoint(const GuidePoint& point);
    QWidget* buildSetupRows();
    QWidget* buildBar(bool last);
    void showTicks(bool animated);

    VeltaModel& m_;
    bool showDockButton_;
    Scheduler& scheduler_;
    GuideCallbacks callbacks_;
    int page_;
    QSet<QString> done_;
    // The drift retries still waiting; cancelled with the view.
    std::set<Scheduler::Id> retries_;
    Lang builtLang_;
    QVBoxLayout* layout_;
    GuideHeader* header_;
    QWidget* content_ = nullptr;
    QWidget* bar_ = nullptr;
    // The bar's buttons, which differ by page.
    QWidget* buttons_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* lead_ = nullptr;
    PlainButton* doneLabel_ = nullptr;
    GhostButton* moreSnow_ = nullptr;
    PageDots* dots_ = nullptr;
    PlainButton* skip_ = nullptr;
    GhostButton* back_ = nullptr;
    GoldButton* next_ = nullptr;
    std::vector<std::pair<QString, SymbolView*>> ticks_;
    int iconColumn_ = 0;
    std::optional<GuidePage> shown_;
};

} // namespace flurrin
