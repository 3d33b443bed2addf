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

}  // namespace
}  // namespace kavelin
