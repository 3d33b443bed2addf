#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "support/copy_fixture.h"

namespace kavelin {
namespace {

using testing::CopyTest;

TEST_F(CopyTest, ReadOnlyFolderFailsAndKeepsTheOldTarget) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  chmod(tree.Path("local").c_str(), 0555);
  EXPECT_FALSE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false, false));
  chmod(tree.Path("local").c_str(), 0755);
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

// A rewrite would give the target a new inode: the rename of the temporary file.
TEST_F(CopyTest, TargetAlreadyInStepIsNotWrittenAgain) {
  auto inode = [&] {
    struct stat st;
    return stat(tree.Path("local/config.pro").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false, false));
  const ino_t first = inode();
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false, false));
  EXPECT_EQ(inode(), first);
  chmod(tree.Path("server/config.pro").c_str(), 0600);  // a mode of its own makes it differ
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false, false));
  EXPECT_NE(inode(), first);
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
}

ino_t Inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// On a local file system that keeps whole seconds the copy's time lost its
// fraction; the same bytes in the same second are in step.
TEST_F(CopyTest, InStepIsJudgedToTheSecond) {
  tree.Write("local/config.pro", "neu\n", "2026-06-01 08:00:00");  // the server's is 08:00:00.250
  chmod(tree.Path("local/config.pro").c_str(), 0644);
  chmod(tree.Path("server/config.pro").c_str(), 0644);
  const ino_t before = Inode(tree.Path("local/config.pro"));
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false, false));
  EXPECT_EQ(Inode(tree.Path("local/config.pro")), before);
}

// Only permission bits travel: setuid, setgid and sticky stay behind.
TEST_F(CopyTest, CopiesOnlyThePermissionBits) {
  ASSERT_EQ(chmod(tree.Path("server/config.pro").c_str(), 07755), 0);
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false, false));
  struct stat st;
  ASSERT_EQ(stat(tree.Path("local/config.pro").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  // And a second copy finds it in step.
  const ino_t first = Inode(tree.Path("local/config.pro"));
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false, false));
  EXPECT_EQ(Inode(tree.Path("local/config.pro")), first);
}

// An administrator's link to a shared config.pro stays a link; the shared
// file gets the new content (and its backup lies beside it).
TEST_F(CopyTest, ALinkedTargetStaysALinkAndItsFileIsReplaced) {
  tree.Write("shared/config.pro", "alt geteilt\n", "2025-01-01 00:00:00");
  std::filesystem::remove(tree.Path("local/config.pro"));
  ASSERT_EQ(symlink("../shared/config.pro", tree.Path("local/config.pro").c_str()), 0);
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false, true));
  struct stat st;
  ASSERT_EQ(lstat(tree.Path("local/config.pro").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(tree.Read("shared/config.pro"), "neu\n");
  EXPECT_EQ(tree.Read("shared/config.pro.bak"), "alt geteilt\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
  EXPECT_EQ(tree.Listing("shared"), "config.pro config.pro.bak");
}

TEST_F(CopyTest, ADanglingLinkIsReportedAndLeftAsItIs) {
  std::filesystem::remove(tree.Path("local/config.pro"));
  ASSERT_EQ(symlink("../nirgends/config.pro", tree.Path("local/config.pro").c_str()), 0);
  for (bool failIfExists : {false, true}) {
    Outcome copied = fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), failIfExists, true);
    EXPECT_FALSE(copied);
    EXPECT_EQ(copied.reason, "die Verknüpfung zeigt auf nichts: Datei oder Verzeichnis nicht gefunden");
  }
  struct stat st;
  ASSERT_EQ(lstat(tree.Path("local/config.pro").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_FALSE(tree.Exists("nirgends"));
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (readdir(fds)) ++count;
    closedir(fds);
  }
  return count;
}

// A copy keeps nothing open: a caller that copies again and again, in step
// or not, never runs out of descriptors.
TEST_F(CopyTest, CopiesLeaveNoDescriptorOpen) {
  const int before = OpenDescriptors();
  for (int i = 0; i < 50; ++i) {
    tree.Write("server/config.pro", "neu " + std::to_string(i / 2) + "\n", "2026-06-01 08:00:00");
    ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false, false));
    ASSERT_EQ(tree.Read("local/config.pro"), "neu " + std::to_string(i / 2) + "\n");
  }
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

}  // namespace
}  // namespace kavelin
