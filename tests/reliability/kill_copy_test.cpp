// A copy killed at a random moment leaves the old file or the complete new
// one, and the next copy into the folder clears what the dead one left.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "copy/file_system.h"
#include "support/process.h"
#include "support/temp_tree.h"

#ifndef KAVELIN_COPY_HELPER
#error "KAVELIN_COPY_HELPER names the helper program"
#endif

namespace kavelin {
namespace {

// With a backup the kill may also land between the backup and the rename:
// the backup is then the old file, and otherwise the older generation until
// the new file is in place.
class KilledCopy : public ::testing::TestWithParam<bool> {};

TEST_P(KilledCopy, TargetIsAlwaysOldOrNewAndNothingIsLeftOver) {
  const bool backup = GetParam();
  const std::string older = "noch ältere Einstellungen\n";
  testing::TempTree tree;
  std::string big(6u << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 11);
  const std::string old = "alte persönliche Einstellungen\n";
  tree.Write("server/config.pro", big, "2026-12-01 10:00:00");
  tree.Write("local/config.pro", old, "2025-05-05 05:05:05");
  tree.Write("local/.kavelin-00000000000057a1.tmp", "von gestern");  // an earlier killed start

  // Kills are spread over the time a whole helper run takes (start-up,
  // copy, flush, rename) and as long again, so that on any system some land
  // in the middle of the copy and some after it.
  const auto started = std::chrono::steady_clock::now();
  {
    testing::ChildProcess copy(KAVELIN_COPY_HELPER, {tree.Path("server/config.pro"), tree.Path("local/probe.pro")});
    ASSERT_EQ(copy.Wait(), 0);
  }
  const auto wholeRunUs =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
  std::filesystem::remove(testing::FsPath(tree.Path("local/probe.pro")));
  std::mt19937 random(20261222);
  std::uniform_int_distribution<long long> delayUs(0, wholeRunUs * 2);
  int sawOld = 0, sawNew = 0, midCopy = 0;
  std::set<std::string> leftOver;
  const int trials = 200;
  for (int trial = 0; trial < trials; ++trial) {
    const std::string from = tree.Path("server/config.pro"), to = tree.Path("local/config.pro");
    // Files of their own each time: a kill before the rename leaves a second
    // name of the target, which a write in place would change too.
    if (backup) {
      std::filesystem::remove(testing::FsPath(tree.Path("local/config.pro.bak")));
      tree.Write("local/config.pro.bak", older, "2024-04-04 04:04:04");
    }
    {
      testing::ChildProcess copy(KAVELIN_COPY_HELPER, backup ? std::vector<std::string>{from, to, "--backup"}
                                                             : std::vector<std::string>{from, to});
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
      copy.Kill();
      copy.Wait();
    }

    // A new temporary file left behind shows that this kill hit a copy in
    // progress (each copy picks a name of its own).
    for (const auto& entry : std::filesystem::directory_iterator(testing::FsPath(tree.Path("local")))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".kavelin-", 0) == 0 && leftOver.insert(name).second && name != ".kavelin-00000000000057a1.tmp") {
        ++midCopy;
      }
    }
    const std::string content = tree.Read("local/config.pro");
    const std::string time = tree.WriteTime("local/config.pro");
    const std::string kept = backup ? tree.Read("local/config.pro.bak") : "";
    if (content == old) {
      EXPECT_EQ(time, "2025-05-05 05:05:05") << "trial " << trial;
      // .bak is replaced only once the new file has its name.
      if (backup) {
        EXPECT_EQ(kept, older) << "trial " << trial;
      }
      ++sawOld;
    } else {
      ASSERT_EQ(content.size(), big.size()) << "trial " << trial << ": a partial file";
      ASSERT_TRUE(content == big) << "trial " << trial << ": wrong bytes";
      EXPECT_EQ(time, "2026-12-01 10:00:00") << "trial " << trial;
      // A kill between the two renames leaves the older backup: the
      // replaced version, under its temporary name, is swept.
      if (backup) {
        EXPECT_TRUE(kept == old || kept == older) << "trial " << trial << ": the backup is not the replaced version";
      }
      ++sawNew;
      std::filesystem::remove(testing::FsPath(tree.Path("local/config.pro")));
      tree.Write("local/config.pro", old, "2025-05-05 05:05:05");
    }
  }
  // The next normal copy into the folder clears every abandoned temporary file.
  auto fs = MakeRealFileSystem();
  tree.Write("server/config.sup", "sup", "2026-12-01 10:00:00");
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.sup"), tree.Path("local/config.sup"), CopyMode::kReplace));
  EXPECT_EQ(tree.Listing("local"), backup ? "config.pro config.pro.bak config.sup" : "config.pro config.sup");
  std::cout << "killed copies: " << trials << " (old " << sawOld << ", new " << sawNew << ", " << midCopy
            << " in the middle of a copy)\n";
  EXPECT_GT(midCopy, 0);
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

INSTANTIATE_TEST_SUITE_P(Copies, KilledCopy, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithBackup" : "WithoutBackup";
                         });

// Five starts at once (a login script, the Startup folder, a user clicking
// twice): every one ends without a false failure, the new file is in place,
// and the backup is the version it replaced, never the new one.
TEST(StartsAtOnce, FiveCopiesWithBackupsEndInStep) {
  testing::TempTree tree;
  const std::string fresh(256 << 10, 'n');
  tree.Write("server/config.pro", fresh, "2026-12-01 10:00:00");
  const int rounds = testing::RunsUnderWine() ? 6 : 25;
  for (int round = 0; round < rounds; ++round) {
    tree.Write("local/config.pro", "alt\n", "2025-05-05 05:05:05");
    tree.Write("local/config.pro.bak", "älter\n", "2024-04-04 04:04:04");
    std::vector<std::unique_ptr<testing::ChildProcess>> starts;
    for (int i = 0; i < 5; ++i) {
      starts.push_back(std::make_unique<testing::ChildProcess>(
          KAVELIN_COPY_HELPER,
          std::vector<std::string>{tree.Path("server/config.pro"), tree.Path("local/config.pro"), "--backup"}));
    }
    for (auto& start : starts) EXPECT_EQ(start->Wait(), 0) << "round " << round;
    ASSERT_TRUE(tree.Read("local/config.pro") == fresh) << "round " << round;
    ASSERT_EQ(tree.Read("local/config.pro.bak"), "alt\n") << "round " << round;
    ASSERT_EQ(tree.Listing("local"), "config.pro config.pro.bak") << "round " << round;
  }
}

}  // namespace
}  // namespace kavelin
