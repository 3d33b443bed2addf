// A copy killed at a random moment leaves the old file or the complete new
// one, and the next copy into the folder clears what the dead one left.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/file_system.h"
#include "support/process.h"
#include "support/temp_tree.h"

#ifndef KAVELIN_COPY_HELPER
#error "KAVELIN_COPY_HELPER names the helper program"
#endif

namespace kavelin {
namespace {

TEST(KilledCopy, TargetIsAlwaysOldOrNewAndNothingIsLeftOver) {
  testing::TempTree tree;
  std::string big(6u << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 11);
  const std::string old = "alte persönliche Einstellungen\n";
  tree.Write("server/config.pro", big, "2026-12-01 10:00:00");
  tree.Write("local/config.pro", old, "2025-05-05 05:05:05");
  tree.Write("local/.kavelin-stale.tmp", "von gestern");  // an earlier killed start

  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  int sawOld = 0, sawNew = 0;
  const int trials = 200;
  for (int trial = 0; trial < trials; ++trial) {
    const std::string from = tree.Path("server/config.pro"), to = tree.Path("local/config.pro");
    {
      testing::ChildProcess copy(KAVELIN_COPY_HELPER, {from, to});
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
      copy.Kill();
      copy.Wait();
    }

    const std::string content = tree.Read("local/config.pro");
    const std::string time = tree.WriteTime("local/config.pro");
    if (content == old) {
      EXPECT_EQ(time, "2025-05-05 05:05:05") << "trial " << trial;
      ++sawOld;
    } else {
      ASSERT_EQ(content.size(), big.size()) << "trial " << trial << ": a partial file";
      ASSERT_TRUE(content == big) << "trial " << trial << ": wrong bytes";
      EXPECT_EQ(time, "2026-12-01 10:00:00") << "trial " << trial;
      ++sawNew;
      tree.Write("local/config.pro", old, "2025-05-05 05:05:05");
    }
  }
  // The next normal copy into the folder clears every abandoned temporary file.
  auto fs = MakeRealFileSystem();
  tree.Write("server/config.sup", "sup", "2026-12-01 10:00:00");
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.sup"), tree.Path("local/config.sup"), false));
  EXPECT_EQ(tree.Listing("local"), "config.pro config.sup");
  std::cout << "killed copies: " << trials << " (old " << sawOld << ", new " << sawNew << ")\n";
  EXPECT_GT(sawOld, 0);  // the kills did land mid-copy
}

}  // namespace
}  // namespace kavelin
