#pragma once

#include <QWidget>

class QLabel;

namespace flurrin {

class GhostButton;
class SymbolView;
class ThemeStoreService;

// The line under the theme tiles: how many themes are downloading, a failed download, or the hint that
// the rest can be had in one click, with the button that downloads them all. Asks for a fresh
// catalogue (at most every six hours) whenever it comes on screen.
class ThemesBar final : public QWidget {
    Q_OBJECT
public:
    explicit ThemesBar(ThemeStoreService& themes, QWidget* parent = nullptr);

    const QLabel& text() const { return *text_; }
    GhostButton& downloadAllButton() const { return *downloadAll_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void sync();

    ThemeStoreService& themes_;
    SymbolView* symbol_;
    QLabel* text_;
    GhostButton* downloadAll_;
};

} // namespace flurrin
