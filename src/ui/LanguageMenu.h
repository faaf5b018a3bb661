#pragma once

#include "foundation/Lang.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QMenu;

namespace flurrin {

class VeltaModel;

// One line of the language menu: its text and the choice it makes (none: follow the system). A line
// without text is the divider.
struct LanguageMenuEntry {
    QString text;
    std::optional<Lang> choice;
};

// The menu's lines: "Same as system (…)" with the system language's own name, a divider, then the
// seven languages with their flags in their own names, a check mark after the effective one.
std::vector<LanguageMenuEntry> languageMenuEntries(Lang current, Lang system);
// The button's label: the flag and the own name of `lang`.
QString languageLabel(Lang lang);

// The compact pop-up menu with which the user switches the interface language. Its only action is the
// model's pickLanguage(); label and check mark follow the model's language.
class LanguageMenu final : public QWidget {
    Q_OBJECT
public:
    explicit LanguageMenu(VeltaModel& m, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The menu as it would open now (tests read it); the caller owns it.
    QMenu* makeMenu();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void popUp();

    VeltaModel& m_;
};

} // namespace flurrin
