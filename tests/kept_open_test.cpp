// The server's files kept: one look for the whole run, side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "copy/copy_faults.h"
#include "copy/read_ahead.h"
#include "filefacts/stamp.h"
#include "platform/copy_calls.h"
#include "support/copy_fixture.h"
#include "support/run_fixture.h"

namespace kavelin {
namespace {

using testing::CopyTest;

// Saved anew on the server the way editors save: a new file renamed over it.
void SaveAnew(const testing::TempTree& tree, const std::string& relative, const std::string& content,
              const std::string& utc) {
  tree.Write(relative + ".new", content, utc);
  std::filesystem::rename(testing::FsPath(tree.Path(relative + ".new")), testing::FsPath(tree.Path(relative)));
}

void Remove(const testing::TempTree& tree, const std::string& relative) {
  std::filesystem::remove(testing::FsPath(tree.Path(relative)));
}

// From the moment a test asks: a deadline made with the program would have
// passed for a test run after half a minute of others.
Deadline Patience() { return Deadline(std::chrono::seconds(30)); }

std::vector<FileToKeep> Keep(const std::string& path, const std::string& unlessLike = "") {
  return {{path, unlessLike}};
}

// The kept files looked at by the run itself (a local disk) and by threads of
// their own (a share): both answer alike.
class KeptTest : public CopyTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    CopyTest::SetUp();
    const bool far = GetParam();
    SetCopyFaults([this, far](CopyStep step, const std::string& path) {
      if (step == CopyStep::kOnLocalDisk && far) return CopyFault{copy_calls::NotSupported()};
      if (step == CopyStep::kLookAfterReading) {
        std::lock_guard<std::mutex> lock(mutex);
        ++looksAfterReading[path];
      }
      return CopyFault{};
    });
  }
  void TearDown() override { SetCopyFaults(nullptr); }
  int LooksAfterReading(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    return looksAfterReading[path];
  }

  std::mutex mutex;
  std::map<std::string, int> looksAfterReading;
};

INSTANTIATE_TEST_SUITE_P(Kept, KeptTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "OnAShare" : "OnALocalDisk";
});

struct AfterOpening {
  const char* name;
  void (*change)(const testing::TempTree&);
};

// The look the open brought back is the file's own: were it another file's,
// or of other fields, every look after reading would count as a change, and
// no bytes read ahead would ever be used.
TEST_F(CopyTest, LookAsOpenedAgreesWithTheLookAtTheOpenFile) {
  copy_calls::File file;
  ASSERT_EQ(copy_calls::OpenSource(tree.Path("server/config.pro"), &file), 0);
  copy_calls::Facts opened, looked;
  ASSERT_EQ(file.LookAsOpened(&opened), 0);
  ASSERT_EQ(file.Look(&looked), 0);
  EXPECT_FALSE(copy_calls::Changed(opened, looked));
  EXPECT_TRUE(opened.plain);
  EXPECT_EQ(opened.size, looked.size);
  EXPECT_EQ(opened.written.seconds, looked.written.seconds);
  EXPECT_EQ(opened.mode, looked.mode);
  EXPECT_EQ(opened.links, looked.links);
}

// Whatever happens to the path once the file is kept open, the looks and the
// copy see the file as it was opened; once it is closed, the path counts again.
TEST_P(KeptTest, KeptFileAnswersAsOpenedWhateverHappensToItsPath) {
  const AfterOpening cases[] = {
      {"saved anew",
       [](const testing::TempTree& t) { SaveAnew(t, "server/config.pro", "neuer\n", "2026-07-01 08:00:00"); }},
      {"removed", [](const testing::TempTree& t) { Remove(t, "server/config.pro"); }},
  };
  for (const AfterOpening& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::string server = tree.Path("server/config.pro"), local = tree.Path("local/config.pro");
    EXPECT_TRUE(fs->KeepOpen(Keep(server), Patience()).empty());
    c.change(tree);
    PathFacts facts;
    ASSERT_TRUE(fs->Inspect(server, &facts));
    EXPECT_EQ(facts.kind, PathKind::kPlainFile);
    EXPECT_EQ(facts.size, 4u);
    EXPECT_EQ(StampText(StampedWriteTime(*fs, server)), "20260601080000");
    ASSERT_TRUE(fs->CopyFile(server, local, CopyMode::kReplaceKeepingBackup));
    EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
    EXPECT_EQ(tree.WriteTime("local/config.pro"), "2026-06-01 08:00:00");
    EXPECT_EQ(tree.Read("local/config.pro.bak"), "alt\n");
    // A second copy from the same open file starts again at its beginning.
    ASSERT_TRUE(fs->CopyFile(server, tree.Path("local/again.pro"), CopyMode::kCreateOnly));
    EXPECT_EQ(tree.Read("local/again.pro"), "neu\n");
    fs->CloseKept();
    ASSERT_TRUE(fs->Inspect(server, &facts));
    EXPECT_EQ(facts.kind == PathKind::kMissing, !tree.Exists("server/config.pro"));
    Remove(tree, "local/again.pro");
    Remove(tree, "local/config.pro.bak");
  }
}

// A file too large to be read ahead streams from the file held: saved anew
// or removed after its look, the copy takes the file as it was looked at,
// whole, as it does the bytes read ahead. (Where holding a file keeps the
// server's editors out, it is let go after its look and read from its path.)
TEST_P(KeptTest, LargeKeptFileIsStreamedFromTheFileHeld) {
  if (copy_calls::HoldingBlocksReplacement()) GTEST_SKIP() << "a kept file is let go after its look here";
  const std::string big(static_cast<std::size_t>(kLargestReadAhead) + 1, 'x');
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "saved anew");
    SetUp();
    tree.Write("server/config.pro", big, "2026-06-01 08:00:00");
    const std::string server = tree.Path("server/config.pro"), local = tree.Path("local/config.pro");
    EXPECT_TRUE(fs->KeepOpen(Keep(server, local), Patience()).empty());
    if (removed) {
      Remove(tree, "server/config.pro");
    } else {
      SaveAnew(tree, "server/config.pro", "neuer\n", "2026-07-01 08:00:00");
    }
    ASSERT_TRUE(fs->CopyFile(server, local, CopyMode::kReplaceKeepingBackup));
    EXPECT_TRUE(tree.Read("local/config.pro") == big) << tree.Read("local/config.pro").size() << " bytes";
    EXPECT_EQ(tree.WriteTime("local/config.pro"), "2026-06-01 08:00:00");
    fs->CloseKept();
    Remove(tree, "local/config.pro.bak");
  }
}

// A kept path's identity is the one its look found: the cross-wiring check
// asks it, and its share may not answer a second look. Saved anew after the
// look, the server's path names another file; the kept one is still the
// file a second name of it names.
TEST_P(KeptTest, KeptFileIsTheSameFileAsItWasWhenLookedAt) {
  const std::string server = tree.Path("server/config.pro"), link = tree.Path("local/same.pro");
  std::filesystem::create_hard_link(testing::FsPath(server), testing::FsPath(link));
  EXPECT_TRUE(fs->KeepOpen(Keep(server), Patience()).empty());
  SaveAnew(tree, "server/config.pro", "neuer\n", "2026-07-01 08:00:00");
  bool same = false;
  ASSERT_TRUE(fs->SameFile(link, server, &same));
  EXPECT_TRUE(same);
  ASSERT_TRUE(fs->SameFile(server, tree.Path("local/config.pro"), &same));
  EXPECT_FALSE(same);
  ASSERT_TRUE(fs->SameFile(tree.Path("local/nowhere.pro"), server, &same));
  EXPECT_FALSE(same);
  fs->CloseKept();
  ASSERT_TRUE(fs->SameFile(link, server, &same));
  EXPECT_FALSE(same);
}

// A kept file saved in place (where the system lets anyone write it while it
// is kept): a target that has the bytes first read is in step and stays as
// it is, and a copy brings one whole version with its own time, never the
// bytes of one with the time of the other.
TEST_P(KeptTest, KeptFileSavedInPlaceIsCopiedAsOneWholeVersion) {
  const std::string server = tree.Path("server/config.pro"), local = tree.Path("local/config.pro");
  tree.Write("local/same.pro", "neu\n", "2026-06-01 08:00:00");
  EXPECT_TRUE(fs->KeepOpen(Keep(server), Patience()).empty());
  // Windows refuses the bytes while the file is kept, not the new time.
  tree.Write("server/config.pro", "NEU\n", "2026-06-01 09:00:00");
  const std::string now = tree.Read("server/config.pro") + tree.WriteTime("server/config.pro");
  ASSERT_TRUE(fs->CopyFile(server, tree.Path("local/same.pro"), CopyMode::kReplaceKeepingBackup));
  EXPECT_EQ(tree.Read("local/same.pro"), "neu\n");
  EXPECT_EQ(tree.WriteTime("local/same.pro"), "2026-06-01 08:00:00");
  EXPECT_FALSE(tree.Exists("local/same.pro.bak"));
  ASSERT_TRUE(fs->CopyFile(server, local, CopyMode::kReplaceKeepingBackup));
  // The version first read, or the file as it is now.
  const std::string copied = tree.Read("local/config.pro") + tree.WriteTime("local/config.pro");
  EXPECT_TRUE(copied == "neu\n2026-06-01 08:00:00" || copied == now) << copied;
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "alt\n");
  fs->CloseKept();
}

// What is kept but is no file to copy (missing, a folder) answers as it was
// kept, whatever becomes of the path: its kind, no stamp, and a copy from it
// fails at the source and leaves the target alone; once let go, the path
// counts again.
TEST_P(KeptTest, KeptPathThatIsNoFileStaysSoForTheRun) {
  const struct {
    const char* name;
    const char* relative;
    PathKind kind;
  } cases[] = {{"missing", "server/later.pro", PathKind::kMissing},
               {"folder", "server/folder.pro", PathKind::kDirectory}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.kind == PathKind::kDirectory) tree.MakeDir(c.relative);
    const std::string path = tree.Path(c.relative);
    EXPECT_TRUE(fs->KeepOpen(Keep(path), Patience()).empty());
    std::filesystem::remove(testing::FsPath(path));
    tree.Write(c.relative, "da\n", "2026-06-02 08:00:00");
    PathFacts facts;
    ASSERT_TRUE(fs->Inspect(path, &facts));
    EXPECT_EQ(facts.kind, c.kind);
    EXPECT_FALSE(StampedWriteTime(*fs, path));
    Outcome copied = fs->CopyFile(path, tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(copied.atSource);
    EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
    fs->CloseKept();
    EXPECT_EQ(StampText(StampedWriteTime(*fs, path)), "20260602080000");
    Remove(tree, c.relative);
  }
}

// A copy onto a file that looks like the kept one (same size and second) is
// not wanted, so its bytes are not read ahead; should it be asked for all
// the same, it comes from the path, whole.
TEST_P(KeptTest, BytesNotReadAheadAreCopiedFromThePath) {
  const std::string server = tree.Path("server/config.pro"), local = tree.Path("local/config.pro");
  tree.Write("local/config.pro", "ALT\n", "2026-06-01 08:00:00");  // same size and second, other bytes
  EXPECT_TRUE(fs->KeepOpen(Keep(server, local), Patience()).empty());
  ASSERT_TRUE(fs->CopyFile(server, local, CopyMode::kReplaceKeepingBackup));
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "ALT\n");
  fs->CloseKept();
}

// A config.sup read to be compared that looks like its local copy is likely
// in step: it is looked at again only when a copy asks for it, and mostly
// nobody asks. One with other bytes is looked at before they are written.
// (Where holding a file keeps the server's editors out, every file is
// looked at again and closed before the run goes on.)
TEST_P(KeptTest, LookAfterReadingOnlyBeforeACopy) {
  const struct {
    const char* name;
    const char* local;
    const char* utc;
    int looks;
  } cases[] = {
      {"in step", "neu\n", "2026-06-01 08:00:00.250", copy_calls::HoldingBlocksReplacement() ? 1 : 0},
      {"other bytes of the same size and second", "ALT\n", "2026-06-01 08:00:00", 1},
      {"older", "alt\n", "2025-01-01 00:00:00", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string server = tree.Path("server/config.pro"), local = tree.Path("local/config.sup");
    tree.Write("local/config.sup", c.local, c.utc);
    auto kept = MakeRealFileSystem();
    EXPECT_TRUE(kept->KeepOpen({{server, local, true}}, Patience()).empty());
    ASSERT_TRUE(kept->CopyFile(server, local, CopyMode::kReplaceKeepingBackup));
    kept->CloseKept();
    kept.reset();
    // A look made while the run goes on would come within microseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(LooksAfterReading(server), c.looks);
    EXPECT_EQ(tree.Read("local/config.sup"), "neu\n");
    looksAfterReading.clear();
  }
}

// The local copy's time, looked at with its server file, answers the run's
// first question for it; every later one, and any after a copy onto it,
// looks at the file as it is then.
TEST_P(KeptTest, LocalTimeFromTheLookIsUsedOnceAndNotAfterACopy) {
  const std::string server = tree.Path("server/config.pro"), local = tree.Path("local/config.pro");
  EXPECT_TRUE(fs->KeepOpen(Keep(server, local), Patience()).empty());
  tree.SetWriteTime("local/config.pro", "2025-02-02 00:00:00");
  EXPECT_EQ(StampText(StampedWriteTime(*fs, local)), "20250101000000");
  EXPECT_EQ(StampText(StampedWriteTime(*fs, local)), "20250202000000");
  fs->CloseKept();

  EXPECT_TRUE(fs->KeepOpen(Keep(server, local), Patience()).empty());
  ASSERT_TRUE(fs->CopyFile(server, local, CopyMode::kReplaceKeepingBackup));
  EXPECT_EQ(StampText(StampedWriteTime(*fs, local)), "20260601080000");
  fs->CloseKept();
}

class KeptRunTest : public testing::RunFixture {};

// A master saved on the server while a start runs: the start decides, logs
// and copies on the version it first looked at, never on a mix of the two.
TEST_F(KeptRunTest, ServerFilesSavedDuringTheRunAreTakenAsFirstSeen) {
  LayTypicalTree();
  bool saved = false;
  fs.beforeCall = [&](const testing::FileCall& call) {
    if (saved || call.op != testing::FileOp::CopyFrom) return;
    saved = true;  // as config.sup is copied, before the pairs are compared
    SaveAnew(tree, "server/config.pro", "pro neuer\n", "2026-12-02 10:00:00");
    SaveAnew(tree, "server/home/config.pro", "home neu\n", "2026-12-02 10:00:00");
  };
  ASSERT_TRUE(Run());
  ASSERT_TRUE(saved);
  EXPECT_EQ(window.log, (std::vector<std::string>{"config.sup schreiben...", "config.pro:",
                                                  "20261201100000  20261115093012", "config.pro wird aktualisiert...",
                                                  "config.pro (3d\\home):", "20261003081542  20261003081542", "ok."}));
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neu\n");
  EXPECT_EQ(tree.WriteTime("local/text/config.pro"), "2026-12-01 10:00:00");
  EXPECT_EQ(tree.Read("local/home/config.pro"), "home\n");
  // The next start sees the new versions.
  fs.beforeCall = nullptr;
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neuer\n");
  EXPECT_EQ(tree.Read("local/home/config.pro"), "home neu\n");
}

}  // namespace
}  // namespace kavelin
