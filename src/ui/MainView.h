#pragma once

#include "foundation/Lang.h"
#include "ui/MainViewState.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace flurrin {

class MainHeader;
class TopBar;
class VeltaModel;

// The main window's content: the top bar, then a scrolling column of the night-sky header, the
// banners, the five titled sections and the footer. Everything shown is read from the model and
// every control assigns to it. A change of the interface language rebuilds every part in the new
// language at once; the view's own state survives that.
class MainView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 760;
    static constexpr int minimumHeight = 600;
    static constexpr int idealWidth = 820;
    static constexpr int idealHeight = 780;

    explicit MainView(VeltaModel& m, QWidget* parent = nullptr);

    VeltaModel& model() const { return m_; }
    MainViewState& state() { return state_; }
    // The language the parts were last built in.
    Lang builtLang() const { return builtLang_; }

    TopBar* topBar() const { return topBar_; }
    MainHeader* header() const { return header_; }
    QScrollArea* scrollArea() const { return scroll_; }

    QSize sizeHint() const override { return {idealWidth, idealHeight}; }

private:
    void build();
    // The column below the header, top to bottom.
    QWidget* buildColumn();

    VeltaModel& m_;
    MainViewState state_;
    Lang builtLang_;
    QVBoxLayout* layout_;
    // The parts built for the current language.
    TopBar* topBar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    MainHeader* header_ = nullptr;
};

} // namespace flurrin
