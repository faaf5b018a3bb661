#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;

namespace flurrin {

// A notice above the main window's sections: a rounded panel, filled from its leading to its trailing
// edge (one colour when both ends are alike) and outlined, holding a row of content inside 16 points of
// padding.
class Banner : public QWidget {
    Q_OBJECT
public:
    Banner(const QColor& leading, const QColor& trailing, const QColor& stroke, QWidget* parent = nullptr);

    // The content row, 14 points between its items.
    QHBoxLayout& row() const { return *row_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor leading_;
    QColor trailing_;
    QColor stroke_;
    QHBoxLayout* row_;
};

} // namespace flurrin
