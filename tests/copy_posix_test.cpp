#include <dirent.h>
#include <gtest/gtest.h>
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
