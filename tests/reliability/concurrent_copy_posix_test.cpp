// Two starts at the same moment on one workstation (a login script and the
// Startup folder): one never takes the other's temporary file for an
// abandoned one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/file_system.h"
#include "support/process.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

constexpr char kStrace[] = "/usr/bin/strace";

TEST(ConcurrentCopies, AStartNeverTakesAnotherStartsFileBetweenItsFlushAndItsRename) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is missing";
  testing::TempTree tree;
  tree.Write("server/a.pro", std::string(1 << 20, 'a'), "2026-12-01 10:00:00");
  tree.Write("server/b.pro", "b", "2026-12-01 10:00:00");
  tree.MakeDir("local");
  // The other start waits half a second in its rename, after its flush.
  testing::ChildProcess other(kStrace,
                              {"-f", "-o", "/dev/null", "-e", "inject=rename,renameat,renameat2:delay_enter=500000",
                               KAVELIN_COPY_HELPER, tree.Path("server/a.pro"), tree.Path("local/a.pro")});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/b.pro"), tree.Path("local/b.pro"), false, false));
  EXPECT_EQ(other.Wait(), 0) << "the other start's copy failed";
  EXPECT_EQ(tree.Read("local/a.pro"), std::string(1 << 20, 'a'));
  EXPECT_EQ(tree.Listing("local"), "a.pro b.pro");
}

}  // namespace
}  // namespace kavelin
