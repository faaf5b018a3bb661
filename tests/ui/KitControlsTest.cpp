/*
 * Tests the kit's small controls: the segmented picker, the switch row and the progress bar. Each
 * test drives a widget with QTest mouse and key events and watches its signals with a QSignalSpy.
 * The checks confirm that programmatic setters change state silently, while user input emits
 * exactly once per real change. SetUp ensures a widget application exists before any widget is
 * built.
 */
#include "support/EventLoop.h"
#include "ui/kit/K.h"
#include "ui/kit/KSegmented.h"
#include "ui/kit/KSwitch.h"
#include "ui/kit/ProgressBar.h"
#include "ui/kit/SwitchRow.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

using namespace flurrin;

namespace {

class KitControls : public ::testing::Test {
protected:
    void SetUp() override { test::ensureWidgetApplication(); }
};

TEST_F(KitControls, ASegmentedPickerReportsOnlyTheUsersChoice) {
    KSegmented picker({QStringLiteral("Auto"), QStringLiteral("30"), QStringLiteral("60")});
    // A fixed 300 px width gives the segment geometry checks below known values.
    picker.resize(300, picker.sizeHint().height());
    QSignalSpy picked(&picker, &KSegmented::picked);
    // Index 5 has no segment among the three: the selection becomes empty and nothing is emitted.
    picker.setSelected(5);
    EXPECT_EQ(picker.selected(), std::nullopt) << "a value no segment stands for chooses none";
    EXPECT_EQ(picked.count(), 0);

    // A click at the centre of segment 1 selects it and emits its index once.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(1).center().toPoint());
    EXPECT_EQ(picker.selected(), 1);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 1);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(1).center().toPoint());
    EXPECT_EQ(picked.count(), 1) << "choosing the chosen segment again reports nothing";
    // The first Right moves from 1 to 2 and emits; the second stays on 2 and emits nothing, so the
    // count reaches 2.
    QTest::keyClick(&picker, Qt::Key_Right);
    QTest::keyClick(&picker, Qt::Key_Right);
    EXPECT_EQ(picker.selected(), 2) << "the keys stop at the last segment";
    EXPECT_EQ(picked.count(), 2);
    // The segments share the width without gaps or overlap.
    EXPECT_DOUBLE_EQ(picker.segmentRect(0).right(), picker.segmentRect(1).left());
    // The last segment ends 2 px inside the widget's right edge.
    EXPECT_DOUBLE_EQ(picker.segmentRect(2).right(), picker.width() - 2);
    // A point left of the widget maps to no segment.
    EXPECT_EQ(picker.segmentAt(QPoint(-5, 5)), std::nullopt);
}

TEST_F(KitControls, ASwitchRowFlipsFromItsTextAndShowsValuesSilently) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* row = new SwitchRow(QStringLiteral("Sweep snow with the pointer"), K::font(13), &host);
    layout->addWidget(row);
    host.resize(400, 80);
    // Shown and laid out, so the title's geometry is real before clicking on it.
    host.show();
    QSignalSpy switched(row, &SwitchRow::switched);
    // setChecked updates the switch without emitting `switched`.
    row->setChecked(true);
    EXPECT_TRUE(row->toggle().isChecked());
    EXPECT_EQ(switched.count(), 0);

    // A click on the row's title, not its switch, flips the row off.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->title().geometry().center());
    EXPECT_FALSE(row->isChecked());
    // A click on the switch itself flips it back, giving two emissions, false then true.
    QTest::mouseClick(&row->toggle(), Qt::LeftButton);
    EXPECT_TRUE(row->isChecked());
    ASSERT_EQ(switched.count(), 2);
    EXPECT_FALSE(switched.at(0).at(0).toBool());
    EXPECT_TRUE(switched.at(1).at(0).toBool());

    row->setEnabled(false);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->title().geometry().center());
    EXPECT_EQ(switched.count(), 2) << "a disabled row ignores clicks";
}

TEST_F(KitControls, AProgressBarKeepsItsFractionWithinTheWhole) {
    ProgressBar bar;
    // Values are clamped into [0, 1]: 1.7 is kept as 1, -2 as 0, and NaN as 0.
    for (const auto& [given, kept] : {std::pair{0.3, 0.3}, {1.7, 1.0}, {-2.0, 0.0}, {std::nan(""), 0.0}}) {
        bar.setValue(given);
        EXPECT_DOUBLE_EQ(bar.value(), kept) << given;
    }
    // A small fraction still shows as a sliver as wide as the bar is high.
    QImage image(100, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    // At 0.001 the fill would be a tenth of a pixel wide. Drawn as wide as the 4 px bar is high,
    // it still covers x = 2, while x = 50 shows the track.
    ProgressBar::paint(p, QRectF(0, 0, 100, 4), 0.001);
    p.end();
    EXPECT_GT(image.pixelColor(2, 2).red(), 150) << "gold at the start";
    EXPECT_LT(image.pixelColor(50, 2).red(), 100) << "the track beyond it";
}

} // namespace
