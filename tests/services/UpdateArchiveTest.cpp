#include "services/update/UpdateArchive.h"

#include "services/UpdateFixtures.h"
#include "support/ScratchHome.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class UpdateArchiveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString archive = dir.filePath(QStringLiteral("Flurrin.tar.gz"));
    QString into = dir.filePath(QStringLiteral("work"));
    QString problem;

    bool unpack(const std::vector<TarEntry>& entries) {
        EXPECT_TRUE(writeFile(archive, tarGz(entries)));
        QDir().mkpath(into);
        problem.clear();
        return unpackUpdateArchive(archive, into, QStringLiteral("Flurrin"), problem);
    }
    // Everything below the scratch folder other than the archive and the work folder's contents.
    QStringList outside() const {
        QStringList found;
        for (const QFileInfo& info :
             QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            if (info.fileName() != QStringLiteral("Flurrin.tar.gz") &&
                info.fileName() != QStringLiteral("work"))
                found << info.fileName();
        return found;
    }
};

TEST_F(UpdateArchiveTest, UnpacksAnApplicationFolderWithItsModesAndLinks) {
    ASSERT_TRUE(unpack(appFolderEntries(QStringLiteral("1.3"), QStringLiteral("/nowhere"))))
        << problem.toStdString();
    const QFileInfo program(into + QStringLiteral("/Flurrin/bin/flurrin"));
    EXPECT_TRUE(program.isFile());
    EXPECT_TRUE(program.isExecutable());
    const QFileInfo link(into + QStringLiteral("/Flurrin/share/readme"));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(readFile(link.filePath()), readFile(into + QStringLiteral("/Flurrin/app.json")));
}

TEST_F(UpdateArchiveTest, AcceptsEntriesNamedFromDot) {
    std::vector<TarEntry> entries{{"./", TarEntry::Kind::folder, {}, 0755, {}},
                                  {"./Flurrin/", TarEntry::Kind::folder, {}, 0755, {}},
                                  {"./Flurrin/app.json", TarEntry::Kind::file, "{}", 0644, {}}};
    ASSERT_TRUE(unpack(entries)) << problem.toStdString();
    EXPECT_TRUE(QFileInfo::exists(into + QStringLiteral("/Flurrin/app.json")));
}

TEST_F(UpdateArchiveTest, RefusesEntriesThatReachOutside) {
    using Kind = TarEntry::Kind;
    const TarEntry top{"Flurrin", Kind::folder, {}, 0755, {}};
    const struct {
        const char* name;
        std::vector<TarEntry> entries;
    } cases[] = {
        {"climbing name", {top, {"Flurrin/../../evil", Kind::file, "x", 0644, {}}}},
        {"absolute name", {top, {"/tmp/flurrin-evil", Kind::file, "x", 0644, {}}}},
        {"beside the folder", {top, {"evil", Kind::file, "x", 0644, {}}}},
        {"absolute link", {top, {"Flurrin/etc", Kind::link, {}, 0777, "/etc"}}},
        {"climbing link", {top, {"Flurrin/up", Kind::link, {}, 0777, "../.."}}},
        {"link out and back", {top, {"Flurrin/x", Kind::link, {}, 0777, "../Flurrin/../evil"}}},
        {"hard link", {top, {"Flurrin/passwd", Kind::hardLink, {}, 0644, "/etc/passwd"}}},
        {"fifo", {top, {"Flurrin/pipe", Kind::fifo, {}, 0644, {}}}},
        {"write through a link",
         {top,
          {"Flurrin/share", Kind::folder, {}, 0755, {}},
          {"Flurrin/bin", Kind::link, {}, 0777, "share"},
          {"Flurrin/bin/flurrin", Kind::file, "x", 0755, {}}}},
    };
    for (const auto& c : cases) {
        QDir(into).removeRecursively();
        EXPECT_FALSE(unpack(c.entries)) << c.name;
        EXPECT_FALSE(problem.isEmpty()) << c.name;
        EXPECT_TRUE(outside().isEmpty()) << c.name << ": " << outside().join(u' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/flurrin-evil")));
    EXPECT_FALSE(QFileInfo::exists(into + QStringLiteral("/Flurrin/share/flurrin")));
}

TEST_F(UpdateArchiveTest, RefusesWhatIsNoArchive) {
    EXPECT_TRUE(writeFile(archive, "not an archive"));
    QDir().mkpath(into);
    EXPECT_FALSE(unpackUpdateArchive(archive, into, QStringLiteral("Flurrin"), problem));
    EXPECT_FALSE(unpack({}));
}

// Tests sign one archive and serve another built alike; a time in the gzip header would make the
// two differ whenever a second passes between them.
TEST(UpdateFixtures, ArchivesCarryNoTimeOfWriting) {
    const QByteArray archive = tarGz(appFolderEntries(QStringLiteral("1.3"), QStringLiteral("/tmp/marker"),
                                                      QStringLiteral("org.example.other")));
    ASSERT_GT(archive.size(), 10);
    EXPECT_EQ(archive.mid(4, 4), QByteArray(4, '\0')) << "gzip MTIME";
}

} // namespace
