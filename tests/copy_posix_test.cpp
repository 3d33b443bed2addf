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
  EXPECT_FALSE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false));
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
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false));
  const ino_t first = inode();
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false));
  EXPECT_EQ(inode(), first);
  chmod(tree.Path("server/config.pro").c_str(), 0600);  // a mode of its own makes it differ
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), false));
  EXPECT_NE(inode(), first);
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
}

}  // namespace
}  // namespace kavelin
