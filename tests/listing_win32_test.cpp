#include <gtest/gtest.h>

#include <algorithm>

#include "copy/file_system.h"
#include "platform/wide_text_win32.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

using testing::TempTree;

void SetAttributes(const TempTree& tree, const std::string& relative, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(tree.Path(relative))->c_str(), attributes)) << relative;
}

TEST(ListPlainFiles, LeavesOutHiddenAndSystemFilesAndDirectories) {
  TempTree tree;
  tree.Write("plot/b.plt", "b");
  tree.Write("plot/a.plt", "a");
  tree.Write("plot/.punkt.plt", "p");  // a leading dot hides nothing on Windows
  tree.Write("plot/versteckt.plt", "h");
  tree.Write("plot/system.plt", "s");
  tree.Write("plot/beides.plt", "hs");
  tree.Write("plot/schreibgeschützt.plt", "r");
  tree.Write("plot/unter/c.plt", "c");
  SetAttributes(tree, "plot/versteckt.plt", FILE_ATTRIBUTE_HIDDEN);
  SetAttributes(tree, "plot/system.plt", FILE_ATTRIBUTE_SYSTEM);
  SetAttributes(tree, "plot/beides.plt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  SetAttributes(tree, "plot/schreibgeschützt.plt", FILE_ATTRIBUTE_READONLY);

  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  std::vector<std::string> names;
  ASSERT_TRUE(fs->ListPlainFiles(tree.Path("plot\\"), &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".punkt.plt", "a.plt", "b.plt", "schreibgeschützt.plt"}));
  SetAttributes(tree, "plot/schreibgeschützt.plt", FILE_ATTRIBUTE_NORMAL);
}

TEST(ListPlainFiles, ForwardSlashesAndNoSeparatorNameTheSameDirectory) {
  TempTree tree;
  tree.Write("plot/a.plt", "a");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  for (std::string dir : {tree.Path("plot"), tree.Path("plot") + "/", tree.Path("plot") + "\\"}) {
    std::vector<std::string> names;
    ASSERT_TRUE(fs->ListPlainFiles(dir, &names)) << dir;
    EXPECT_EQ(names, std::vector<std::string>{"a.plt"}) << dir;
  }
}

}  // namespace
}  // namespace kavelin
