#include "platform/x11/X11ShmPresenter.h"
#include "support/EventLoop.h"
#include "support/RootPixel.h"

#include <QWindow>
#include <gtest/gtest.h>

namespace flurrin {
namespace {

// A translucent window without decorations at a fixed place of the screen, as the snow's windows are.
class PresenterWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureWidgetApplication(); }
    void SetUp() override {
        window.setSurfaceType(QSurface::RasterSurface);
        QSurfaceFormat format = window.format();
        format.setAlphaBufferSize(8);
        window.setFormat(format);
        window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        window.setGeometry(place);
        window.show();
        ASSERT_TRUE(test::waitUntil([&] { return window.isExposed(); }));
    }
    bool showsAt(int x, int y, const QColor& colour) const {
        return test::rootPixel(place.x() + x, place.y() + y) == colour;
    }

    const QRect place{300, 300, 100, 80};
    QWindow window;
};

TEST_F(PresenterWindow, PutsOnTheScreenOnlyTheRectanglesItIsGiven) {
    auto presenter = X11ShmPresenter::create(window.winId());
    ASSERT_TRUE(presenter) << "the test desktop's X server shares memory";
    QImage* picture = presenter->beginPaint(place.size());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), place.size());
    picture->fill(QColor(Qt::blue));
    presenter->present({QRect(QPoint(0, 0), place.size())});
    EXPECT_TRUE(test::waitUntil([&] { return showsAt(10, 10, Qt::blue) && showsAt(90, 70, Qt::blue); }));

    // All green in the picture, but only the left half presented: the right half still shows blue.
    picture = presenter->beginPaint(place.size());
    ASSERT_TRUE(picture);
    picture->fill(QColor(Qt::green));
    presenter->present({QRect(0, 0, 50, 80)});
    EXPECT_TRUE(test::waitUntil([&] { return showsAt(10, 10, Qt::green); }));
    EXPECT_TRUE(showsAt(90, 70, Qt::blue));

    // The picture keeps what was painted; a new size starts a picture of that size.
    picture = presenter->beginPaint(place.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelColor(90, 70), QColor(Qt::green));
    picture = presenter->beginPaint(QSize(60, 40));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(60, 40));
}

TEST(X11ShmPresenter, NoWindowNoPresenter) {
    test::ensureWidgetApplication();
    EXPECT_FALSE(X11ShmPresenter::create(0));
}

} // namespace
} // namespace flurrin
