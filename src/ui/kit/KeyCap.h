#pragma once

#include <QWidget>

class QPainter;

namespace flurrin {

// The caption of one keyboard key, as the how-to tiles show them: a small rounded cap with a hard
// lower edge.
class KeyCap final : public QWidget {
    Q_OBJECT
public:
    explicit KeyCap(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // The cap's size for `text`, and the cap drawn into `box`: the pictures that show keys draw them
    // so too.
    static QSizeF capSize(const QString& text);
    static void paint(QPainter& p, const QRectF& box, const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
};

} // namespace flurrin
