/*
 * Tests the kit's drawn widgets and its flow layout. Size hints are checked against font metrics
 * plus padding. Drawing is checked by sampling pixels: onBlack removes a widget's graphics effect
 * and renders it with its children over opaque black, so translucent fills show up as measurable
 * brightness. The flow layout test checks line breaking, spacing and how separators are dropped at
 * two widths.
 */
#include "support/EventLoop.h"
#include "ui/kit/Art.h"
#include "ui/kit/Card.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/K.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/SnowHills.h"
#include "ui/kit/Symbol.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace flurrin;

namespace {

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureWidgetApplication(); }

    // The widget drawn over black, without its graphics effect.
    static QImage onBlack(QWidget& w) {
        // Qt deletes the removed effect, so the widget stays without one for the rest of the test.
        w.setGraphicsEffect(nullptr);
        QImage image(w.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        // Without DrawWindowBackground, only what the widget and its children paint lands on the
        // black.
        w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

TEST_F(KitTest, GoldButtonSizesFollowBig) {
    for (bool big : {true, false}) {
        GoldButton button(QStringLiteral("Pause"), std::nullopt, big);
        const QFontMetricsF m(button.font());
        // Font sizes are 15 or 13 pixels, expressed in points at 0.75 pt per pixel, e.g. 15 px
        // gives 11.25 pt.
        EXPECT_DOUBLE_EQ(button.font().pointSizeF(), (big ? 15 : 13) * 0.75);
        EXPECT_EQ(button.font().weight(), QFont::DemiBold);
        const QSize hint = button.sizeHint();
        // The hint is the text's advance plus 44 (big) or 28 (small) of horizontal padding,
        // rounded up.
        EXPECT_EQ(hint.width(), static_cast<int>(std::ceil(m.horizontalAdvance(QStringLiteral("Pause")) +
                                                           (big ? 44 : 28))));
        // The height is the font's line height plus 20 or 14, rounded up.
        EXPECT_EQ(hint.height(), static_cast<int>(std::ceil(m.height() + (big ? 20 : 14))));
    }
}

TEST_F(KitTest, APressedGoldButtonFadesToEightyPercentAndSpringsBack) {
    GoldButton button(QString(), std::nullopt, false);
    button.resize(120, 32);
    const QPoint middle(60, 16);
    const QColor up = onBlack(button).pixelColor(middle);
    button.setDown(true);
    const QColor down = onBlack(button).pixelColor(middle);
    // Pressed, the red and green channels drop to 80%, within 2 for rounding.
    EXPECT_NEAR(down.red(), up.red() * 0.8, 2);
    EXPECT_NEAR(down.green(), up.green() * 0.8, 2);
    button.setDown(false);
    // Release restores the exact colour, so pressing leaves nothing behind.
    EXPECT_EQ(onBlack(button).pixelColor(middle), up);
}

TEST_F(KitTest, APressedGhostButtonOnlyBrightensItsFill) {
    GhostButton button{QString()};
    button.resize(120, 28);
    const QPoint inside(60, 14);
    // The fill is white at 8% over black, about 20 in red; pressed, it is 14%, about 36.
    EXPECT_NEAR(onBlack(button).pixelColor(inside).red(), 255 * 0.08, 1.5);
    button.setDown(true);
    EXPECT_NEAR(onBlack(button).pixelColor(inside).red(), 255 * 0.14, 1.5);
}

TEST_F(KitTest, TheHillsStayWithinTheirBandsAndNeedHeight) {
    const QSize size(400, 100);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        // The hills are painted across the whole 400×100 image.
        SnowHills::paint(p, QRectF(QPointF(), size));
    }
    // Every seventh column is checked.
    for (int x = 0; x < size.width(); x += 7) {
        SCOPED_TRACE(x);
        int backTop = -1;
        int frontTop = -1;
        for (int y = 0; y < size.height(); ++y) {
            // backTop is the first row with any real ink (alpha over 8), taken as the back hill.
            // frontTop is the first nearly opaque row (over 250), taken as the front hill.
            const int alpha = qAlpha(image.pixel(x, y));
            if (backTop < 0 && alpha > 8) backTop = y;
            if (frontTop < 0 && alpha > 250) frontTop = y;
        }
        // At height 100, the back hill's top lies between 20 and 62 and the front hill's between
        // 52 and 86, with one pixel of slack for antialiasing.
        EXPECT_GE(backTop, 20 - 1);
        EXPECT_LE(backTop, 62 + 1);
        EXPECT_GE(frontTop, 52 - 1);
        EXPECT_LE(frontTop, 86 + 1);
    }

    QImage flat(400, 10, QImage::Format_ARGB32_Premultiplied);
    flat.fill(Qt::transparent);
    {
        QPainter p(&flat);
        // With a zero-height rect, nothing is drawn: the result equals a fresh transparent image.
        SnowHills::paint(p, QRectF(0, 5, 400, 0));
    }
    EXPECT_EQ(flat, [] {
        QImage empty(400, 10, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }());
}

TEST_F(KitTest, ACardDrawsItsFrameWithoutPaddingAndKeepsItsContentTopLeading) {
    // A card with no padding.
    Card bare(0);
    bare.resize(100, 60);
    const QImage image = onBlack(bare);
    EXPECT_GT(image.pixelColor(50, 30).red(), 0) << "the faint fill";
    EXPECT_GT(image.pixelColor(50, 0).red(), image.pixelColor(50, 30).red()) << "the border";
    // The corner pixel stays untouched because the frame is rounded.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)) << "the rounded corner";

    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    auto* label = new QLabel(QStringLiteral("text"));
    // The card wraps the label with 16 of padding on each side, so the label sits at (16, 16).
    Card* card = Card::around(label, 16);
    layout->addWidget(card);
    holder.resize(600, 300);
    holder.show();
    EXPECT_EQ(card->width(), 600 - layout->contentsMargins().left() - layout->contentsMargins().right())
        << "all the width it is offered";
    EXPECT_EQ(label->pos(), QPoint(16, 16));
}

TEST_F(KitTest, AKeyCapIsItsTextInsideItsPaddingAboveAHardEdge) {
    KeyCap cap(QStringLiteral("⌃"));
    const QFontMetricsF m(cap.font());
    EXPECT_EQ(cap.sizeHint().width(),
              static_cast<int>(std::ceil(m.horizontalAdvance(QStringLiteral("⌃")) + 16)));
    cap.resize(cap.sizeHint());
    const QImage image = onBlack(cap);
    const int x = cap.width() / 2;
    // The bottom row is black, and the top row is brighter than 20 in red.
    EXPECT_EQ(image.pixelColor(x, cap.height() - 1), QColor(Qt::black)) << "the shadow is black";
    EXPECT_GT(image.pixelColor(x, 1).red(), 20) << "the lit top edge";
}

TEST_F(KitTest, EverySymbolDrawsInsideItsSquare) {
    // Each integer from 0 up to xmark's value is cast to Symbol and drawn.
    for (int i = 0; i <= static_cast<int>(Symbol::xmark); ++i) {
        SCOPED_TRACE(i);
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            paintSymbol(p, Symbol(i), QRectF(8, 8, 24, 24), Qt::white);
        }
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                if (qAlpha(image.pixel(x, y)) == 0) continue;
                ++inked;
                // Ink may reach one pixel past the 24×24 square on any side, for antialiasing.
                EXPECT_TRUE(QRect(7, 7, 26, 26).contains(x, y)) << x << "," << y;
            }
        // More than 30 inked pixels show that the symbol really drew something.
        EXPECT_GT(inked, 30);
    }
}

TEST_F(KitTest, TheArtImagesAreTheScenesTexturesMadeOnce) {
    for (const QImage* image : {&Art::sleigh(), &Art::bird(), &Art::star(), &Art::lump(), &Art::ball()}) {
        EXPECT_FALSE(image->isNull());
    }
    // The same address on each call shows the image is made once and cached.
    EXPECT_EQ(&Art::sleigh(), &Art::sleigh());
    EXPECT_EQ(Art::star().size(), QSize(64, 64));
    EXPECT_EQ(Art::ball().size(), QSize(256, 256));
}

TEST_F(KitTest, AFlowWrapsWholeWidgetsAndNeverStartsOrEndsALineWithASeparator) {
    QWidget row;
    // Judging by the checks below, 7 is the horizontal gap and 2 the vertical one.
    auto* flow = new FlowLayout(7, 2, &row);
    const auto fixed = [&](int width, bool separator) {
        auto* w = new QWidget;
        w->setFixedSize(width, 16);
        flow->addWidget(w, separator);
        return w;
    };
    // The widths are 100, 6, 120, 6 and 90; the two 6 px widgets are flagged as separators.
    QWidget* status = fixed(100, false);
    QWidget* dot = fixed(6, true);
    QWidget* countdown = fixed(120, false);
    QWidget* dot2 = fixed(6, true);
    QWidget* version = fixed(90, false);

    // Everything fits on one line at 400: 100+7+6+7+120+7+6+7+90 = 350.
    row.resize(400, flow->heightForWidth(400));
    row.show();
    EXPECT_EQ(flow->heightForWidth(400), 16) << "one line";
    // dot2 starts at countdown's right edge plus 1 (QRect's right is inclusive) plus the 7 gap.
    EXPECT_EQ(dot2->geometry().left(), countdown->geometry().right() + 1 + 7);
    EXPECT_EQ(version->y(), status->y());

    row.resize(250, flow->heightForWidth(250));
    // Forces the layout to run now, so geometries reflect the 250 width before they are read.
    flow->activate();
    // At 250, the first line holds 100+7+6+7+120 = 240. Adding dot2 would reach 253, so the line
    // breaks. The result is 16 + 2 + 16 = 34.
    EXPECT_EQ(flow->heightForWidth(250), 34) << "two lines";
    // dot2 would start the second line, so version takes its place at (0, 16 + 2).
    EXPECT_EQ(version->pos(), QPoint(0, 18)) << "the version starts the second line";
    // The dropped separator is moved wholly outside the row.
    EXPECT_FALSE(row.rect().intersects(dot2->geometry())) << "its separator is left out";
    EXPECT_EQ(dot->size(), QSize(6, 16));
    // The minimum width is the widest single widget, the 120 px countdown.
    EXPECT_EQ(flow->minimumSize().width(), 120) << "the widest widget";
}

} // namespace
