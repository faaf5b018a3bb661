#include "foundation/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AtomicFile, ReplacesTheFileAndLeavesNothingElseBeside) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("entry.json"));
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    ASSERT_TRUE(writeFileAtomically(path, "new, and longer"));
    EXPECT_EQ(contents(path), "new, and longer");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("entry.json")});
}

TEST(AtomicFile, AMissingFolderIsAFailureWithItsReason) {
    QTemporaryDir dir;
    QString problem;
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("missing/entry.json")), "x", &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("missing/entry.json")), "x"));
}

} // namespace
