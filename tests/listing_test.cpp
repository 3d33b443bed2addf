#include <gtest/gtest.h>

#include "copy/file_system.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

using testing::TempTree;

TEST(ListPlainFiles, MissingDirectoryFails) {
  TempTree tree;
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  std::vector<std::string> names{"alt"};
  EXPECT_FALSE(fs->ListPlainFiles(tree.Path("fehlt/"), &names));
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace kavelin
