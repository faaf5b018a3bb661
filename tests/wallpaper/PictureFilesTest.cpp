#include "support/ScratchHome.h"
#include "wallpaper/PictureBlend.h"
#include "wallpaper/PictureNames.h"
#include "wallpaper/PictureStamps.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

constexpr double since2001 = 978307200;

QString fileOfSize(const QTemporaryDir& dir, const QString& name, qint64 size) {
    const QString path = dir.path() + u'/' + name;
    writeFile(path, QByteArray(size, 'x'));
    return path;
}

double mtimeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
}

TEST(PictureNames, CopiesAndBlendsAreNamedByThemePhaseAndSourceSizes) {
    QTemporaryDir dir;
    const QString day = fileOfSize(dir, QStringLiteral("lake-day.jpg"), 1'048'576);
    const QString golden = fileOfSize(dir, QStringLiteral("lake-golden.jpg"), 2'000'000);
    const QString sunset = fileOfSize(dir, QStringLiteral("lake-sunset.jpg"), 987'654);
    const QString lake = QStringLiteral("lake");
    const struct {
        QString name;
        const char* expected;
    } rows[] = {
        {PictureNames::copyName(lake, QStringLiteral("day"), PictureNames::tag(day)), "lake-day-mh34.jpg"},
        {PictureNames::copyName(lake, QStringLiteral("golden"), PictureNames::tag(golden)),
         "lake-golden-16v7k.jpg"},
        {PictureNames::blendName(lake, QStringLiteral("golden"), QStringLiteral("sunset"), 0.5,
                                 PictureNames::tag(golden), PictureNames::tag(sunset)),
         "lake-golden-sunset-50-16v7kl62u.jpg"},
        {PictureNames::blendName(lake, QStringLiteral("golden"), QStringLiteral("sunset"), 0.25,
                                 PictureNames::tag(golden), QString()),
         "lake-golden-sunset-25-16v7k.jpg"},
        {PictureNames::copyName(lake, QStringLiteral("day"),
                                PictureNames::tag(dir.path() + QStringLiteral("/none"))),
         "lake-day-0.jpg"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.name, QString::fromUtf8(row.expected));
}

TEST(PictureStamps, FixedStampsFallIn2025ByName) {
    EXPECT_EQ(PictureStamps::fixedStamp(QString()), 758'358'437);
    EXPECT_EQ(PictureStamps::fixedStamp(QStringLiteral("abc")), 782'096'331);
    ScratchHome home;
    PictureStamps stamps(home.path() + QStringLiteral("/stamps.json"));
    EXPECT_EQ(stamps.stamp(QStringLiteral("abc")), 782'096'331 + since2001);
}

TEST(PictureStamps, ARecordedDateComesBackToALaterFileOfTheSameName) {
    ScratchHome home;
    const QString table = home.path() + QStringLiteral("/stamps.json");
    const QString name = QStringLiteral("lake-day-mh34.jpg");
    {
        PictureStamps stamps(table);
        stamps.recordDeleted(name, 1'700'000'000.5);
        stamps.recordDeleted(QStringLiteral("same.jpg"),
                             PictureStamps::fixedStamp(QStringLiteral("same.jpg")) + since2001);
        stamps.save();
    }
    PictureStamps later(table);
    EXPECT_DOUBLE_EQ(later.stamp(name), 1'700'000'000.5);
    const QString path = home.path() + u'/' + name;
    ASSERT_TRUE(writeFile(path, "jpeg"));
    ASSERT_TRUE(later.apply(path));
    EXPECT_NEAR(mtimeOf(path), 1'700'000'000.5, 1e-3);
    // A date equal to the fixed stamp is not worth a record.
    EXPECT_FALSE(readFile(table).contains("same.jpg"));
}

TEST(PictureStamps, AWorkingFileMovesIntoPlaceDatedOrIsRemoved) {
    QTemporaryDir dir;
    PictureStamps stamps(dir.path() + QStringLiteral("/stamps.json"));
    const QString target = dir.path() + QStringLiteral("/lake-day-ab.jpg");
    const QString working = dir.path() + u'/' + PictureNames::workingName(QStringLiteral("lake-day-ab.jpg"));
    ASSERT_TRUE(writeFile(working, "jpeg"));
    ASSERT_TRUE(stamps.moveIntoPlace(working, target));
    EXPECT_EQ(readFile(target), "jpeg");
    EXPECT_DOUBLE_EQ(mtimeOf(target), stamps.stamp(QStringLiteral("lake-day-ab.jpg")));
    EXPECT_FALSE(QFileInfo::exists(working));

    // A folder in the target's place cannot be replaced by a file.
    const QString blocked = dir.path() + QStringLiteral("/blocked.jpg");
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    ASSERT_TRUE(writeFile(working, "jpeg"));
    EXPECT_FALSE(stamps.moveIntoPlace(working, blocked));
    EXPECT_FALSE(QFileInfo::exists(working));
}

QImage solid(QColor colour, QSize size = {64, 36}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(PictureBlend, AQuarterOfTheWayBetweenTwoSolidPictures) {
    const QImage blended = blendImages(solid(QColor(200, 0, 40)), solid(QColor(0, 100, 240), {32, 18}), 0.25);
    ASSERT_EQ(blended.size(), QSize(64, 36)) << "the size of the from picture";
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 35), QPoint(31, 17)}) {
        const QColor c = blended.pixelColor(p);
        EXPECT_NEAR(c.red(), 150, 1);
        EXPECT_NEAR(c.green(), 25, 1);
        EXPECT_NEAR(c.blue(), 90, 1);
    }
}

TEST(PictureBlend, TheTargetAppearsWholeAndStampedOrNotAtAll) {
    QTemporaryDir dir;
    PictureStamps stamps(dir.path() + QStringLiteral("/stamps.json"));
    const QString from = dir.path() + QStringLiteral("/from.jpg");
    const QString to = dir.path() + QStringLiteral("/to.jpg");
    ASSERT_TRUE(solid(Qt::red).save(from));
    ASSERT_TRUE(solid(Qt::blue).save(to));
    const QString target = dir.path() + QStringLiteral("/lake-golden-sunset-25-ab.jpg");

    ASSERT_TRUE(renderBlend(from, to, target, 0.25, stamps));
    EXPECT_FALSE(QImage(target).isNull());
    EXPECT_DOUBLE_EQ(mtimeOf(target), stamps.stamp(QStringLiteral("lake-golden-sunset-25-ab.jpg")));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/.lake-golden-sunset-25-ab.jpg.part")));

    const QString failed = dir.path() + QStringLiteral("/lake-x-y-50-ab.jpg");
    EXPECT_FALSE(renderBlend(dir.path() + QStringLiteral("/missing.jpg"), to, failed, 0.5, stamps));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "nothing left behind";
}

} // namespace
