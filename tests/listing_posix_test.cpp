#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "copy/file_system.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

using testing::TempTree;

TEST(ListPlainFiles, ListsOnlyVisiblePlainFilesAndLinksToThem) {
  TempTree tree;
  tree.Write("plot/b.plt", "b");
  tree.Write("plot/a.plt", "a");
  tree.Write("plot/.versteckt", "h");
  tree.Write("plot/unter/c.plt", "c");
  tree.Write("aussen/ziel.plt", "z");
  std::filesystem::create_symlink(tree.Path("aussen/ziel.plt"), tree.Path("plot/link.plt"));
  std::filesystem::create_directory_symlink(tree.Path("aussen"), tree.Path("plot/linkdir"));
  std::filesystem::create_symlink(tree.Path("aussen/weg"), tree.Path("plot/tot.plt"));
  mkfifo(tree.Path("plot/fifo").c_str(), 0600);

  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  std::vector<std::string> names;
  ASSERT_TRUE(fs->ListPlainFiles(tree.Path("plot/"), &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.plt", "b.plt", "link.plt"}));
}

}  // namespace
}  // namespace kavelin
