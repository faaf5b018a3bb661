#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace flurrin {

// One dot per page: a small capsule, the current page's long and gold, the others short and pale.
// A click on a dot reports its page; the current dot grows into place when the page changes.
class PageDots final : public QWidget {
    Q_OBJECT
public:
    PageDots(int count, int current, QWidget* parent = nullptr);

    int current() const { return current_; }
    // Makes `page` the current one, sliding the long dot over unless `animated` is false.
    void setCurrent(int page, bool animated = true);
    // The dot of `page` as it stands at rest.
    QRectF dotRect(int page) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void picked(int page);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // The dots' rectangles with `progress` (0 ... 1) of the way from the previous page to the current.
    QRectF dotRect(int page, double progress) const;

    int count_;
    int current_;
    int previous_;
    QVariantAnimation slide_;
};

} // namespace flurrin
