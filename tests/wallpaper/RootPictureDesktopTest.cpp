#include "platform/x11/X11RootPictures.h"
#include "support/EventLoop.h"
#include "support/RootPixel.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
           std::abs(a.blue() - b.blue()) < 8;
}

QString picture(const QTemporaryDir& dir, const QString& name, QColor colour) {
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.path() + u'/' + name;
    image.save(path, "PNG");
    return path;
}

std::optional<bool> setAndWait(X11RootPictures& root, const PictureDisplay& display, const QString& path) {
    std::optional<bool> result;
    root.set(display, path, PictureFit::fill, [&](bool ok) { result = ok; });
    waitUntil([&] { return result.has_value(); }, 10000);
    return result;
}

TEST(RootPictureDesktop, APictureSetOnAMonitorShowsOnTheRootAndTheOthersKeepTheirs) {
    ensureCoreApplication();
    QTemporaryDir dir;
    X11RootPictures root;
    const QColor red(220, 20, 30);
    const QColor blue(20, 40, 230);
    const PictureDisplay whole{QStringLiteral("left"), QRect(0, 0, 1440, 900), 1};
    const PictureDisplay right{QStringLiteral("right"), QRect(720, 0, 720, 900), 1};

    const QString redPath = picture(dir, QStringLiteral("red.png"), red);
    ASSERT_EQ(setAndWait(root, whole, redPath), true);
    EXPECT_TRUE(
        waitUntil([&] { return near(rootPixel(100, 450), red) && near(rootPixel(1300, 450), red); }, 3000))
        << rootPixel(100, 450).name().toStdString();

    const QString bluePath = picture(dir, QStringLiteral("blue.png"), blue);
    ASSERT_EQ(setAndWait(root, right, bluePath), true);
    EXPECT_TRUE(waitUntil([&] { return near(rootPixel(1300, 450), blue); }, 3000));
    EXPECT_TRUE(near(rootPixel(100, 450), red)) << "the other monitor keeps its picture";

    // A file that does not exist is never set.
    EXPECT_EQ(setAndWait(root, whole, dir.path() + QStringLiteral("/gone.png")), false);
    spinFor(200);
    EXPECT_TRUE(near(rootPixel(100, 450), red));

    std::optional<DesktopPictureState> state;
    root.read({whole, right}, [&](const DesktopPictureState& s) { state = s; });
    ASSERT_TRUE(waitUntil([&] { return state.has_value(); }));
    EXPECT_EQ(state->shown, (std::map<QString, QString>{{QStringLiteral("left"), redPath},
                                                        {QStringLiteral("right"), bluePath}}));
    ASSERT_TRUE(state->configured);
    EXPECT_EQ(state->configured->size(), 2);
}

} // namespace
