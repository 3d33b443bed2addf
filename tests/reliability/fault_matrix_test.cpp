// Every file operation of a start fails once, each in a run of its own.
// The cells come from the journal of a clean run of the same start.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "run/run_log.h"
#include "support/run_fixture.h"

namespace kavelin {
namespace {

using testing::FileCall;
using testing::FileOp;

// Runs a start once for each file operation it makes, with that one operation failing, and checks
// the files, the log and the prompts afterwards. CleanJournal runs a Start in a Cell with no fault
// set and returns the recorded calls; the test then lays the same Start in a new Cell for each
// index, takes a Snapshot, sets the fault and runs. This rests on a start making the same calls in
// the same order each time, since a call is picked by its index in the journal.
class Cell : public testing::RunFixture {
 public:
  // GoogleTest leaves TestBody pure virtual, so this empty body lets a Cell be built as a plain
  // local object. SetUp and TearDown are not called on such an object.
  void TestBody() override {}
  using RunFixture::boxes;
  using RunFixture::fs;
  using RunFixture::LayTypicalTree;
  using RunFixture::Run;
  using RunFixture::StandardSettings;
  using RunFixture::status;
  using RunFixture::tree;
  using RunFixture::window;
  using RunFixture::WriteSettings;
};

// How a start looks before it runs.
struct Start {
  const char* name;
  // Applied on top of LayTypicalTree and before the snapshot, so its changes belong to the state
  // before the run.
  std::function<void(Cell&)> lay;
  std::deque<int> answers;
  bool stops = false;  // the run stops before copying, faults or not
};

// Equal only if bytes and time both match: a rewrite with the same content but another time counts
// as a change.
struct FileState {
  std::string content;
  std::string time;
  bool operator==(const FileState&) const = default;
};

// Keys are relative to the tree with forward slashes on every system, so literals such as
// "local/text/config.sup" find their entry. Directories are left out.
std::map<std::string, FileState> Snapshot(const testing::TempTree& tree) {
  std::map<std::string, FileState> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(testing::FsPath(tree.Path()))) {
    if (!entry.is_regular_file()) continue;
    std::string relative = std::filesystem::relative(entry.path(), testing::FsPath(tree.Path())).generic_string();
    files[relative] = {tree.Read(relative), tree.WriteTime(relative)};
  }
  return files;
}

bool IsSettingsCall(const FileCall& call) { return call.path.find("kavelin.ini") != std::string::npos; }

// Operations whose failure the user must be told of; a failing probe or
// stamp only turns into "no" or "nicht verfügbar", which the log shows.
bool MustBeReported(FileOp op) {
  return op == FileOp::Copy || op == FileOp::CopyFrom || op == FileOp::Delete || op == FileOp::MakeDirectory ||
         op == FileOp::List || op == FileOp::ReadStill || op == FileOp::CreateEmpty;
}

const Start kStarts[] = {
    {"typical", [](Cell&) {}, {}},
    {"missing-local",
     [](Cell& cell) {
       // With both files absent, the run must leave each one absent or make a complete copy.
       std::filesystem::remove(cell.tree.Path("local/text/config.pro"));
       std::filesystem::remove(cell.tree.Path("local/home/config.pro"));
     },
     {}},
    {"fallback-and-full",
     [](Cell& cell) {
       std::filesystem::remove_all(cell.tree.Path("work/trail"));
       for (int i = 0; i < 102; ++i) cell.tree.Write("work/plot/f" + std::to_string(i) + ".plt", "x");
     },
     {kAnswerYes}},
    {"no-settings", [](Cell& cell) { std::filesystem::remove(cell.tree.Path("app/kavelin.ini")); }, {}, true},
};

std::vector<FileCall> CleanJournal(const Start& start) {
  Cell cell;
  cell.LayTypicalTree();
  start.lay(cell);
  cell.boxes.answers = start.answers;
  cell.Run();
  return cell.fs.Journal();
}

TEST(FaultMatrix, EveryCallMayFailWithoutLossOrSilence) {
  int cells = 0;
  for (const Start& start : kStarts) {
    const std::vector<FileCall> journal = CleanJournal(start);
    ASSERT_FALSE(journal.empty());
    for (std::size_t index = 0; index < journal.size(); ++index) {
      const FileCall& failing = journal[index];
      SCOPED_TRACE(std::string(start.name) + " call " + std::to_string(index) + " " + testing::FileOpName(failing.op) +
                   " " + failing.path);
      Cell cell;
      cell.LayTypicalTree();
      start.lay(cell);
      cell.boxes.answers = start.answers;
      const auto before = Snapshot(cell.tree);
      cell.fs.FailCallNumber(index);
      // Stays false if Run throws, so the checks below still have a value to work with.
      bool finished = false;
      EXPECT_NO_THROW(finished = cell.Run());
      ++cells;

      // Server files never change; a local file is either as it was or a
      // complete copy of its server file with the server's time.
      const auto after = Snapshot(cell.tree);
      const std::pair<std::string, std::string> pairs[] = {{"local/text/config.sup", "server/config.sup"},
                                                           {"local/text/config.pro", "server/config.pro"},
                                                           {"local/home/config.pro", "server/home/config.pro"}};
      for (const auto& [local, server] : pairs) {
        ASSERT_EQ(after.at(server), before.at(server));
        auto now = after.find(local);
        auto was = before.find(local);
        // A file absent before and after counts as unchanged; one that is newly there does not,
        // and must pass as a copy.
        bool unchanged = (now == after.end() && was == before.end()) ||
                         (now != after.end() && was != before.end() && now->second == was->second);
        bool copied = now != after.end() && now->second == after.at(server);
        EXPECT_TRUE(unchanged || copied) << local;
      }
      for (const auto& [path, state] : after) {
        EXPECT_EQ(path.find(".kavelin-"), std::string::npos) << "temporary file left: " << path;
        // A path that is new here is compared with an empty FileState, which has no time, and so
        // fails. The settings file is exempt because the "no-settings" start begins without it.
        if (path.rfind("work/", 0) != 0 && path.rfind("local/", 0) != 0 && path != "app/kavelin.ini") {
          EXPECT_EQ(before.count(path) ? before.at(path) : FileState{}, state) << path;
        }
      }

      std::string everything;
      for (const std::string& line : cell.window.log) everything += line + "\n";
      for (const std::string& prompt : cell.boxes.prompts) everything += prompt + "\n";
      if (MustBeReported(failing.op)) {
        EXPECT_NE(everything.find(testing::FaultFileSystem::kReason), std::string::npos) << everything;
      }
      // If ReadStill fails on kavelin.ini, the run must not finish; a failing probe or stamp of
      // the same file must not stop it.
      const bool settingsFailure = IsSettingsCall(failing) && MustBeReported(failing.op);
      EXPECT_EQ(finished, !settingsFailure && !start.stops);
      EXPECT_EQ(cell.window.log.back(), !finished ? "Abbruch: es wurde nichts kopiert."
                                        : cell.status == RunStatus::kDoneWithTrouble ? kEndedWithTroubleLine
                                                                                     : "ok.");
    }
  }
  std::cout << "fault matrix: " << cells << " cells\n";
  // Keeps the matrix from shrinking unnoticed if the journals become short.
  EXPECT_GT(cells, 100);
}

}  // namespace
}  // namespace kavelin
