#pragma once

#include <QString>
#include <QWidget>

namespace flurrin {

// One line of plain text that ends in "…" where it does not fit, with the whole text as its tooltip
// then. It asks for the width of its whole text, but no more than `widest`, and can shrink to nothing.
class OneLineLabel final : public QWidget {
    Q_OBJECT
public:
    OneLineLabel(const QString& text, int widest, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // What shows at the present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text_;
    int widest_;
};

} // namespace flurrin
