// Which server files are looked at without threads: only those that surely
// lie on a disk of this machine. A share taken for a local disk would be
// waited for without the start's deadline.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

TEST(OnLocalDisk, OnlyWhatSurelyLiesOnADiskOfThisMachine) {
  testing::TempTree tree;
  tree.Write("server/config.pro", "neu\n");
  const std::string server = tree.Path("server/config.pro");
  const char separator = PreferredSeparator();
  const struct {
    const char* name;
    std::string path;
    bool local;
  } cases[] = {
      {"a file of the tree", server, true},
      {"one not there yet, in a folder not there yet", tree.Path("neu/config.pro"), true},
      {"a relative path", "server/config.pro", false},
      {"\"..\" on the way", tree.Path("server") + separator + ".." + separator + "server/config.pro", false},
      {"\".\" on the way", tree.Path("server") + separator + "." + separator + "config.pro", false},
      {"the empty text", "", false},
#ifdef _WIN32
      {"a share by its name", "\\\\server\\cad\\config.pro", false},
      {"the long form", "\\\\?\\" + server, false},
#else
      // A file system not known to be a disk (here the kernel's) counts as far.
      {"a file system not known to be a disk", "/proc/self/status", false},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OnLocalDisk(c.path), c.local) << c.name << ": " << c.path;
  }
}

#ifndef _WIN32
// A link on the way may lead to a share: the path counts as far, whether the
// link is a folder on the way or the file itself.
TEST(OnLocalDisk, ALinkOnTheWayCountsAsFar) {
  testing::TempTree tree;
  tree.Write("server/config.pro", "neu\n");
  std::filesystem::create_directory_symlink(tree.Path("server"), tree.Path("linked"));
  std::filesystem::create_symlink(tree.Path("server/config.pro"), tree.Path("server/linked.pro"));
  EXPECT_TRUE(OnLocalDisk(tree.Path("server/config.pro")));
  EXPECT_FALSE(OnLocalDisk(tree.Path("linked/config.pro")));
  EXPECT_FALSE(OnLocalDisk(tree.Path("server/linked.pro")));
}
#endif

}  // namespace
}  // namespace kavelin
