#include <gtest/gtest.h>

#include "settings/readfile.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

// A POSIX file name is bytes: a line in another encoding names exactly those bytes.
TEST(ReadNthLine, AnsiBytesArePassedOnUnchanged) {
  testing::TempTree tree;
  tree.Write("kavelin.ini", "C:\\K\xF6nig\\config.pro\r\n");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  EXPECT_EQ(ReadNthLine(1, tree.Path("kavelin.ini"), *fs), "C:\\K\xF6nig\\config.pro");
}

TEST(ReadNthLine, HalfAMarkIsContent) {
  testing::TempTree tree;
  tree.Write("kavelin.ini", "\xEF\xBBx\r\n");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  EXPECT_EQ(ReadNthLine(1, tree.Path("kavelin.ini"), *fs), "\xEF\xBBx");
}

}  // namespace
}  // namespace kavelin
