#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "copy/file_system.h"
#include "support/copy_fixture.h"

namespace kavelin {
namespace {

using testing::CopyTest;

TEST_F(CopyTest, CopiesContentAndKeepsTheSourcesWriteTime) {
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
  EXPECT_EQ(tree.WriteTime("local/config.pro"), "2026-06-01 08:00:00");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

// Times a file system can hold, far from now, travel to the second like any
// other (in nanoseconds past 2262 or before 1970 with a fraction they no
// longer fit 64 bits).
class FarTimeCopyTest : public CopyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FarTimeCopyTest, CopiesWithTheSourcesTime) {
  const std::string utc = GetParam();
  tree.SetWriteTime("server/config.pro", utc);
  const Outcome copied =
      fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup);
  ASSERT_TRUE(copied) << copied.reason;
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
  EXPECT_EQ(tree.WriteTime("local/config.pro"), utc.substr(0, 19));
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "alt\n");
}

INSTANTIATE_TEST_SUITE_P(Times, FarTimeCopyTest,
                         ::testing::Values("2262-04-12 00:00:00", "2400-02-29 12:30:45.500", "1969-12-31 23:59:58.500",
                                           "1950-06-01 00:00:00.250"));

// A folder where the backup belongs cannot take the old file: nothing is
// replaced, the folder stays, and the plan (the dry run) says the same.
TEST_F(CopyTest, AFolderWhereTheBackupBelongsKeepsTheOldFile) {
  tree.Write("local/config.pro.bak/inhalt.txt", "bleibt");
  const std::string server = tree.Path("server/config.pro"), local = tree.Path("local/config.pro");
  CopyPlan plan = CopyPlan::kLeave;
  const Outcome planned = fs->PlanCopy(server, local, CopyMode::kReplaceKeepingBackup, &plan);
  const Outcome copied = fs->CopyFile(server, local, CopyMode::kReplaceKeepingBackup);
  EXPECT_FALSE(copied);
  EXPECT_FALSE(planned) << "the plan promises a backup that the copy cannot make";
  EXPECT_EQ(planned.reason, copied.reason);
  EXPECT_NE(copied.reason.find("Sicherungskopie"), std::string::npos) << copied.reason;
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  EXPECT_EQ(tree.Read("local/config.pro.bak/inhalt.txt"), "bleibt");
  EXPECT_EQ(tree.Listing("local"), "config.pro config.pro.bak");
}

TEST_F(CopyTest, FailIfExistsLeavesAnExistingTargetUntouched) {
  Outcome copied = fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kCreateOnly);
  EXPECT_FALSE(copied);
  EXPECT_EQ(copied.reason, "Datei existiert bereits");
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  EXPECT_EQ(tree.WriteTime("local/config.pro"), "2025-01-01 00:00:00");

  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/neu.pro"), CopyMode::kCreateOnly));
  EXPECT_EQ(tree.Read("local/neu.pro"), "neu\n");
}

TEST_F(CopyTest, SameLengthAndTimeButOtherBytesIsStillCopied) {
  tree.Write("local/config.pro", "NEU\n", "2026-06-01 08:00:00.250");
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
}

TEST_F(CopyTest, SourceAndTargetTheSameFileLosesNothing) {
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("server/config.pro"), CopyMode::kReplace));
  EXPECT_EQ(tree.Read("server/config.pro"), "neu\n");
  EXPECT_EQ(tree.Listing("server"), "config.pro");
}

struct FailingCopy {
  const char* name;
  std::string from;
  std::string to;
  std::string reason;
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const FailingCopy& c, std::ostream* out) { *out << c.name; }

class FailingCopyTest : public CopyTest, public ::testing::WithParamInterface<FailingCopy> {};

TEST_P(FailingCopyTest, KeepsTheOldTargetAndLeavesNoTemporaryFile) {
  tree.MakeDir("server/dir.pro");
  Outcome copied = fs->CopyFile(tree.Path(GetParam().from), tree.Path(GetParam().to), CopyMode::kReplace);
  EXPECT_FALSE(copied);
  EXPECT_EQ(copied.reason, GetParam().reason);
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  EXPECT_EQ(tree.WriteTime("local/config.pro"), "2025-01-01 00:00:00");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

INSTANTIATE_TEST_SUITE_P(Failures, FailingCopyTest,
                         ::testing::Values(FailingCopy{"MissingSource", "server/fehlt.pro", "local/config.pro",
                                                       "Datei oder Verzeichnis nicht gefunden"},
                                           FailingCopy{"SourceIsADirectory", "server/dir.pro", "local/config.pro",
                                                       "ist keine Datei, sondern ein Verzeichnis"},
                                           FailingCopy{"TargetFolderMissing", "server/config.pro",
                                                       "local/fehlt/config.pro",
                                                       "Datei oder Verzeichnis nicht gefunden"}),
                         [](const ::testing::TestParamInfo<FailingCopy>& info) { return info.param.name; });

// Only names of the exact form a copy makes are swept; a user's own files
// that merely look alike stay.
TEST_F(CopyTest, TemporaryFileOfADeadCopyIsRemovedByTheNextCopyAndNothingElse) {
  tree.Write("local/.kavelin-00c0ffee00c0ffee.tmp", "halb");
  const char* kept[] = {".kavelin-notes.tmp", ".kavelin-ABCDEF0123456789.tmp", ".kavelin-00c0ffee00c0ffe.tmp",
                        ".kavelin-00c0ffee00c0ffee.tmp.txt", "kavelin-00c0ffee00c0ffee.tmp"};
  for (const char* name : kept) tree.Write(std::string("local/") + name, "eigene Notizen");
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  for (const char* name : kept) EXPECT_EQ(tree.Read(std::string("local/") + name), "eigene Notizen") << name;
  EXPECT_FALSE(tree.Exists("local/.kavelin-00c0ffee00c0ffee.tmp"));
}

}  // namespace
}  // namespace kavelin

namespace kavelin {
namespace {

using testing::CopyTest;

class BackupTest : public CopyTest {
 protected:
  void SetUp() override {
    CopyTest::SetUp();
    tree.Write("local/config.pro.bak", "älter\n", "2024-01-01 00:00:00");
  }
  Outcome Copy() {
    return fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup);
  }
};

// The replaced version becomes the backup, as a file of its own: editing the
// new config.pro in place leaves the backup as it was.
TEST_F(BackupTest, TheReplacedVersionIsKeptAsAFileOfItsOwn) {
  ASSERT_TRUE(Copy());
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "alt\n");
  EXPECT_EQ(tree.WriteTime("local/config.pro.bak"), "2025-01-01 00:00:00");
  {
    std::ofstream edit(testing::FsPath(tree.Path("local/config.pro")), std::ios::binary | std::ios::in);
    edit << "NEU";
  }
  EXPECT_EQ(tree.Read("local/config.pro"), "NEU\n");
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "alt\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro config.pro.bak");
}

// A copy that fails before it replaces anything keeps the older generation.
TEST_F(BackupTest, AFailedCopyLeavesTargetAndBackupAsTheyWere) {
  tree.MakeDir("server/dir.pro");
  for (const char* from : {"server/fehlt.pro", "server/dir.pro"}) {
    EXPECT_FALSE(fs->CopyFile(tree.Path(from), tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup));
    EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
    EXPECT_EQ(tree.Read("local/config.pro.bak"), "älter\n");
    EXPECT_EQ(tree.Listing("local"), "config.pro config.pro.bak");
  }
}

// The same bytes with another time: the time is set right, and the backup
// keeps the older generation rather than a duplicate of the current file.
TEST_F(BackupTest, SameBytesWithAnotherTimeMakeNoNewBackup) {
  tree.Write("local/config.pro", "neu\n", "2025-01-01 00:00:00");
  ASSERT_TRUE(Copy());
  EXPECT_EQ(tree.WriteTime("local/config.pro"), "2026-06-01 08:00:00");
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "älter\n");
}

// A backup someone made read-only does not block every later update: it is
// the program's own file, one generation, replaced at the next change.
TEST_F(BackupTest, AReadOnlyBackupIsReplaced) {
  namespace fs = std::filesystem;
  const fs::path backup = testing::FsPath(tree.Path("local/config.pro.bak"));
  fs::permissions(backup, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Outcome copied = Copy();
  ASSERT_TRUE(copied) << copied.reason;
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "alt\n");
}

}  // namespace
}  // namespace kavelin
