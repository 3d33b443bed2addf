// The steps of a copy, each made to fail or cut short where it happens: the
// guards of the copy hold (flush before the rename, all the bytes seen, a
// changing source read again, the look after reading of bytes read ahead),
// a replacement that fails leaves the backup as it was, and a copy killed
// after any step leaves what docs/architecture.md's table says.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "copy/file_system.h"
#include "copy/safe_copy.h"
#include "platform/deadline.h"
#include "support/process.h"
#include "support/temp_tree.h"

#ifndef KAVELIN_COPY_HELPER
#error "KAVELIN_COPY_HELPER names the helper program"
#endif

namespace kavelin {
namespace {

// A server file newer than its local copy, which has a backup of its own.
class CopyStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Write("server/config.pro", "neu\n", "2026-06-01 08:00:00");
    tree.Write("local/config.pro", "alt\n", "2025-01-01 00:00:00");
    tree.Write("local/config.pro.bak", "älter\n", "2024-01-01 00:00:00");
  }
  void TearDown() override { SetCopyFaults(nullptr); }
  Outcome Copy() {
    return fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup);
  }
  // The target, its backup and whatever else is in the folder.
  std::string Local() const {
    return tree.Read("local/config.pro") + "|" + tree.Read("local/config.pro.bak") + "|" + tree.Listing("local");
  }

  testing::TempTree tree;
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
};

const char* StepName(CopyStep step) {
  switch (step) {
    case CopyStep::kOpenTarget: return "open-target";
    case CopyStep::kRead: return "read";
    case CopyStep::kWrite: return "write";
    case CopyStep::kLookAfterReading: return "look";
    case CopyStep::kStamp: return "stamp";
    case CopyStep::kFlush: return "flush";
    case CopyStep::kSecondName: return "second-name";
    case CopyStep::kRename: return "rename";
    case CopyStep::kBackupRename: return "backup-rename";
    case CopyStep::kOnLocalDisk: return "on-local-disk";
    case CopyStep::kFarCall: return "far-call";
  }
  return "?";
}

// The new file is on the disk before it takes the target's name, and the
// backup's name is taken only after that: the order a crash relies on.
TEST_F(CopyStepsTest, StepsComeInTheOrderACrashReliesOn) {
  std::vector<std::string> steps;
  SetCopyFaults([&](CopyStep step, const std::string&) {
    const std::string name = StepName(step);
    if (step == CopyStep::kOnLocalDisk) return CopyFault{};
    if (steps.empty() || steps.back() != name) steps.push_back(name);
    return CopyFault{};
  });
  ASSERT_TRUE(Copy());
  EXPECT_EQ(steps, (std::vector<std::string>{"open-target", "read", "write", "read", "look", "stamp", "flush",
                                             "second-name", "rename", "backup-rename"}));
  EXPECT_EQ(Local(), "neu\n|alt\n|config.pro config.pro.bak");
}

// A read that gives fewer bytes than the file showed (a source cut short
// while it is read) never becomes the target.
TEST_F(CopyStepsTest, ASourceThatGivesFewerBytesThanItShowedIsNeverPutInPlace) {
  SetCopyFaults([](CopyStep step, const std::string&) {
    // The end comes at once: no byte of the four it showed.
    return step == CopyStep::kRead ? CopyFault{0, 0, true} : CopyFault{};
  });
  const Outcome copied = Copy();
  EXPECT_FALSE(copied);
  EXPECT_EQ(copied.reason, "die Datei auf dem Server ändert sich gerade (wird gespeichert)");
  EXPECT_EQ(Local(), "alt\n|älter\n|config.pro config.pro.bak");
}

// A source seen changing while it was read is read again a little later.
TEST_F(CopyStepsTest, ASourceSeenChangingIsReadAgain) {
  int looks = 0;
  SetCopyFaults([&](CopyStep step, const std::string&) {
    return step == CopyStep::kLookAfterReading && ++looks == 1 ? CopyFault{1} : CopyFault{};
  });
  const Outcome copied = Copy();
  EXPECT_TRUE(copied) << copied.reason;
  EXPECT_EQ(looks, 2);
  EXPECT_EQ(Local(), "neu\n|alt\n|config.pro config.pro.bak");
}

// A server file saved while it is read ahead (here between two of its
// reads, with its old time and size set back as `cp -p` does): the bytes
// read ahead are of two versions, and the look after reading keeps them
// from the target: the file is copied from its path as it is now.
TEST_F(CopyStepsTest, BytesReadAheadDuringASaveAreNotPutInPlace) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows refuses writers while the file is read";
#endif
  const std::string server = tree.Path("server/config.pro");
  tree.Write("server/config.pro", std::string(4000, 'a'), "2026-06-01 08:00:00");
  int reads = 0;
  SetCopyFaults([&](CopyStep step, const std::string& path) {
    if (step != CopyStep::kRead || path != server) return CopyFault{};
    if (++reads == 2) tree.Write("server/config.pro", std::string(4000, 'b'), "2026-06-01 08:00:00");
    return reads == 1 ? CopyFault{0, 2000} : CopyFault{};
  });
  fs->KeepOpen({{server, ""}}, Deadline());
  const Outcome copied = fs->CopyFile(server, tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup);
  fs->CloseKept();
  EXPECT_TRUE(copied) << copied.reason;
  EXPECT_GE(reads, 2);
  EXPECT_EQ(tree.Read("local/config.pro"), std::string(4000, 'b'));
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "alt\n");
}

// A replacement the system refuses (an immutable target, someone else's
// target in a sticky folder, a share that refuses renames): the file, its
// backup and the folder stay as they were.
TEST_F(CopyStepsTest, ARefusedReplacementLeavesTheBackupAsItWas) {
  for (CopyStep refused : {CopyStep::kSecondName, CopyStep::kRename, CopyStep::kBackupRename}) {
    SetCopyFaults([refused](CopyStep step, const std::string&) {
      return step == refused ? CopyFault{copy_calls::NotSupported()} : CopyFault{};
    });
    const Outcome copied = Copy();
    EXPECT_FALSE(copied) << StepName(refused);
    EXPECT_EQ(Local(), "alt\n|älter\n|config.pro config.pro.bak") << StepName(refused);
  }
}

// A first login's target put in place by another start between this one's
// open of it and its look at the name: it is whole, and looked at again
// instead of being taken for one that cannot be read.
TEST_F(CopyStepsTest, ATargetThatAppearsWhileItIsJudgedIsLookedAtAgain) {
  tree.Write("local/neu.pro", "neu\n", "2026-06-01 08:00:00");
  int opens = 0;
  SetCopyFaults([&](CopyStep step, const std::string&) {
    return step == CopyStep::kOpenTarget && ++opens == 1 ? CopyFault{copy_calls::NotFound()} : CopyFault{};
  });
  const Outcome copied =
      fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/neu.pro"), CopyMode::kCreateOnly);
  EXPECT_TRUE(copied) << copied.reason;
  EXPECT_GE(opens, 2);
  EXPECT_EQ(tree.Read("local/neu.pro"), "neu\n");
}

// Ten first logins at once, the local config.pro missing: each start finds
// the file made, by itself or by another with the server's bytes.
TEST_F(CopyStepsTest, FirstLoginsAtOnceAllMakeTheFile) {
  const int rounds = testing::RunsUnderWine() ? 4 : 10;
  for (int round = 0; round < rounds; ++round) {
    const std::string target = tree.Path("local/neu" + std::to_string(round) + ".pro");
    std::vector<std::unique_ptr<testing::ChildProcess>> starts;
    for (int i = 0; i < 10; ++i) {
      starts.push_back(std::make_unique<testing::ChildProcess>(
          KAVELIN_COPY_HELPER, std::vector<std::string>{tree.Path("server/config.pro"), target, "--create"}));
    }
    for (auto& start : starts) EXPECT_EQ(start->Wait(), 0) << "round " << round;
    EXPECT_EQ(tree.Read("local/neu" + std::to_string(round) + ".pro"), "neu\n");
  }
  EXPECT_EQ(tree.Listing("local").find(".kavelin-"), std::string::npos);
}

struct KilledAt {
  const char* step;
  const char* left;  // the target, its backup, the folder, after the kill
};
void PrintTo(const KilledAt& c, std::ostream* out) { *out << c.step; }

class KilledCopyTest : public CopyStepsTest, public ::testing::WithParamInterface<KilledAt> {};

// What a copy killed as it reaches each step leaves, and what the next copy
// into the folder makes of it: the table in docs/architecture.md.
TEST_P(KilledCopyTest, LeavesWhatTheTableSays) {
  testing::ChildProcess copy(KAVELIN_COPY_HELPER, {tree.Path("server/config.pro"), tree.Path("local/config.pro"),
                                                   "--backup", std::string("--die-at=") + GetParam().step});
  ASSERT_EQ(copy.Wait(), 9) << "not killed at " << GetParam().step;
  std::string left = Local();
  // The temporary names differ from run to run.
  for (std::size_t at; (at = left.find(".kavelin-")) != std::string::npos;) left.replace(at, 29, "T");
  EXPECT_EQ(left, GetParam().left);
  // The next copy into the folder sweeps what was left; the target and its
  // backup stay as the kill left them.
  const std::string target = tree.Read("local/config.pro"), backup = tree.Read("local/config.pro.bak");
  tree.Write("server/config.sup", "sup", "2026-06-01 08:00:00");
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.sup"), tree.Path("local/config.sup"), CopyMode::kReplace));
  EXPECT_EQ(tree.Listing("local"), "config.pro config.pro.bak config.sup");
  EXPECT_EQ(tree.Read("local/config.pro"), target);
  EXPECT_EQ(tree.Read("local/config.pro.bak"), backup);
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledCopyTest,
                         ::testing::Values(KilledAt{"write", "alt\n|älter\n|T config.pro config.pro.bak"},
                                           KilledAt{"flush", "alt\n|älter\n|T config.pro config.pro.bak"},
                                           KilledAt{"second-name", "alt\n|älter\n|T config.pro config.pro.bak"},
                                           // The old file's second name is left beside it.
                                           KilledAt{"rename", "alt\n|älter\n|T T config.pro config.pro.bak"},
                                           // The new file is in place; the replaced one is left under
                                           // its temporary name, and swept: .bak keeps the older one.
                                           KilledAt{"backup-rename", "neu\n|älter\n|T config.pro config.pro.bak"}),
                         [](const ::testing::TestParamInfo<KilledAt>& info) {
                           std::string name = info.param.step;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace kavelin
