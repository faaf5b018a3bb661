#include "wallpaper/PictureTidy.h"

#include "support/ScratchHome.h"
#include "wallpaper/PictureStamps.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

double changeTimeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return static_cast<double>(st.st_ctim.tv_sec) + st.st_ctim.tv_nsec / 1e9;
}

TEST(PictureTidy, OldUnusedPicturesGoWhatIsInUseOrYoungStays) {
    QTemporaryDir dir;
    PictureStamps stamps(dir.path() + QStringLiteral("/stamps.json"));
    const QString folder = dir.path() + QStringLiteral("/Wallpapers");
    const QStringList names{QStringLiteral("lake-day-1.jpg"), QStringLiteral("lake-night-2.JPG"),
                            QStringLiteral("shown.jpg"),      QStringLiteral("recent.jpg"),
                            QStringLiteral("notes.png"),      QStringLiteral(".lake-a-b-25-1.jpg.part"),
                            QStringLiteral(".hidden")};
    for (const QString& name : names)
        ASSERT_TRUE(writeFile(folder + u'/' + name, QByteArray(1000, 'j')));
    // A picture deleted with a date that is not its stamp gets that date recorded.
    struct utimbuf when {
        1'600'000'000, 1'600'000'000
    };
    ::utime(QFile::encodeName(folder + QStringLiteral("/lake-day-1.jpg")).constData(), &when);
    const double written = changeTimeOf(folder + QStringLiteral("/lake-day-1.jpg"));
    RecentPictures recent;
    recent.add(QStringLiteral("recent.jpg"), written);

    // Ten minutes later, with a minimum age of 900 s: everything stays.
    EXPECT_EQ(tidyFolder(folder, {QStringLiteral("shown.jpg")}, written + 600, 900, stamps, recent).deleted,
              0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), names.size());

    // Sixteen minutes later: the two unused pictures go (the capital suffix too) and the working file.
    const TidyResult result =
        tidyFolder(folder, {QStringLiteral("shown.jpg")}, written + 960, 900, stamps, recent);
    EXPECT_EQ(result.deleted, 2);
    EXPECT_EQ(result.bytes, 2000);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral(".hidden"), QStringLiteral("notes.png"),
                                 QStringLiteral("recent.jpg"), QStringLiteral("shown.jpg")}));
    EXPECT_DOUBLE_EQ(
        PictureStamps(dir.path() + QStringLiteral("/stamps.json")).stamp(QStringLiteral("lake-day-1.jpg")),
        1'600'000'000);
}

TEST(PictureTidy, DelayAndAgeComeFromTheEnvironmentOnlyWhenTheWholeTextIsANumber) {
    const struct {
        const char* text;
        double expected;
    } rows[] = {{"5", 5}, {"2.5", 2.5}, {" 5", 120}, {"five", 120}, {"", 120}, {"5s", 120}};
    for (const auto& row : rows) {
        EnvGuard guard("VELTA_TIDY_DELAY", row.text);
        EXPECT_EQ(secondsFromEnvironment("VELTA_TIDY_DELAY", 120), row.expected) << row.text;
    }
}

} // namespace
