// Two starts at the same moment on one workstation (a login script and the
// Startup folder): one never takes the other's temporary file for an
// abandoned one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "copy/file_system.h"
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
  // Its temporary file whole: it is at its flush or in its rename.
  const auto whole = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(testing::FsPath(tree.Path("local")))) {
      std::error_code failed;
      if (entry.path().filename().string().rfind(".kavelin-", 0) == 0 &&
          std::filesystem::file_size(entry.path(), failed) == (1u << 20)) {
        return true;
      }
    }
    return false;
  };
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool seen = false;
  while (!(seen = whole()) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(seen) << "the other start never wrote its temporary file";
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/b.pro"), tree.Path("local/b.pro"), CopyMode::kReplace));
  EXPECT_EQ(other.Wait(), 0) << "the other start's copy failed";
  EXPECT_EQ(tree.Read("local/a.pro"), std::string(1 << 20, 'a'));
  EXPECT_EQ(tree.Listing("local"), "a.pro b.pro");
}

}  // namespace
}  // namespace kavelin

namespace kavelin {
namespace {

// A start ended by SIGTERM (a shutdown) in the middle of its copy leaves no
// temporary file, unlike a kill: the target is old or new, and its backup
// the older generation or, once the new file is in place, the replaced one.
TEST(TerminatedCopies, LeaveNoTemporaryFileAndTheBackupAsItWas) {
  testing::TempTree tree;
  const std::string fresh(48u << 20, 'n'), old = "alt\n", older = "älter\n";
  tree.Write("server/config.pro", fresh, "2026-12-01 10:00:00");
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> delayUs(0, 120000);
  int cut = 0;
  for (int trial = 0; trial < 40; ++trial) {
    for (const char* name : {"local/config.pro", "local/config.pro.bak"}) {
      std::filesystem::remove(testing::FsPath(tree.Path(name)));
    }
    tree.Write("local/config.pro", old, "2025-05-05 05:05:05");
    tree.Write("local/config.pro.bak", older, "2024-04-04 04:04:04");
    int status = 0;
    {
      testing::ChildProcess copy(KAVELIN_COPY_HELPER,
                                 {tree.Path("server/config.pro"), tree.Path("local/config.pro"), "--backup"});
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
      copy.Terminate();
      status = copy.Wait();
    }
    ASSERT_EQ(tree.Listing("local"), "config.pro config.pro.bak") << "trial " << trial;
    const std::string content = tree.Read("local/config.pro"), kept = tree.Read("local/config.pro.bak");
    if (content == old) {
      EXPECT_TRUE(kept == older || kept == old) << "trial " << trial;
      if (status == 1) ++cut;
    } else {
      ASSERT_TRUE(content == fresh) << "trial " << trial << ": a partial file";
      EXPECT_EQ(kept, old) << "trial " << trial;
    }
  }
  std::cout << "terminated copies: 40, " << cut << " cut in the middle\n";
  EXPECT_GT(cut, 0);
}

}  // namespace
}  // namespace kavelin
