#pragma once

#include <QImage>
#include <QPainterPath>
#include <QWidget>

namespace flurrin {

namespace guide {

// The outline of a snow drift in `r` (y down): a mound rising from the bottom-left corner to a
// shoulder, dipping a little, climbing to its peak near three quarters of the width and falling
// steeply to the bottom-right corner. It never leaves `r`.
QPainterPath driftPath(const QRectF& r);
// A triangle pointing right: the snowman's carrot nose.
QPainterPath trianglePath(const QRectF& r);

// Draws the illustration of `page` centred in `area`, in the current interface language: the app's
// icon and name (0), a window and a panel with snow on them (1), the snowman between the keys that
// make heaps and balls (2), Santa, a bullfinch and stars (3), a gear (4), and for any other page the
// panel with the snowflake and the pause keys. The painter must paint on a QImage (the glows are
// blurred there).
void paintPicture(QPainter& p, int page, const QRectF& area);

} // namespace guide

// The picture at the top of a guide page, over the header's snow. Drawn once per page and size into
// an image, so the snow moving beneath it costs only a copy. Clicks pass through.
class GuidePicture final : public QWidget {
    Q_OBJECT
public:
    explicit GuidePicture(QWidget* parent = nullptr);

    int page() const { return page_; }
    // Shows the picture of `page`, drawn afresh (its texts follow the interface language).
    void setPage(int page);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int page_ = 0;
    QImage cache_;
};

} // namespace flurrin
