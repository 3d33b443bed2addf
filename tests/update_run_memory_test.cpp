// Runs of the update run that need no real disk: the rules, on a workstation
// held in memory.
#include <gtest/gtest.h>

#include <algorithm>

#include "run/dry_run.h"
#include "run/run_log.h"
#include "run/update_run.h"
#include "support/fault_file_system.h"
#include "support/memory_file_system.h"
#include "support/recording_window.h"

namespace kavelin {
namespace {

using Lines = std::vector<std::string>;
using testing::FileOp;

FileTime At(std::chrono::year_month_day day, int hours, int minutes, int seconds) {
  return std::chrono::sys_days{day} + std::chrono::hours{hours} + std::chrono::minutes{minutes} +
         std::chrono::seconds{seconds};
}

class MemoryRunTest : public ::testing::Test {
 protected:
  // All files present; the server's config.pro newer, the home pair equal.
  MemoryRunTest() {
    using std::chrono::year;
    memory.AddFile("/app/kavelin.ini",
                   "/server/config.sup\r\n/server/config.pro\r\n/server/home/config.pro\r\n"
                   "/local/config.sup\r\n/local/config.pro\r\n/local/home/config.pro\r\n/plot/\r\n/trail/\r\n");
    memory.AddFile("/server/config.sup", "sup neu", At(year{2026} / 12 / 1, 10, 0, 0));
    memory.AddFile("/server/config.pro", "pro neu", At(year{2026} / 12 / 1, 10, 0, 0));
    memory.AddFile("/server/home/config.pro", "home", At(year{2026} / 10 / 3, 8, 15, 42));
    memory.AddFile("/local/config.sup", "sup alt", At(year{2026} / 11 / 15, 9, 30, 12));
    memory.AddFile("/local/config.pro", "pro alt", At(year{2026} / 11 / 15, 9, 30, 12));
    memory.AddFile("/local/home/config.pro", "home", At(year{2026} / 10 / 3, 8, 15, 42));
    memory.AddDirectory("/plot");
    memory.AddDirectory("/trail");
  }

  bool Run() {
    window = testing::RecordingWindow();
    RunContext context{fs, window, boxes, {"/app", {"/fallback/plot/", "/fallback/trail/"}}};
    status = RunUpdate(context);
    return status != RunStatus::kStopped;
  }

  testing::MemoryFileSystem memory;
  testing::FaultFileSystem fs{memory};
  testing::RecordingWindow window;
  testing::ScriptedBoxes boxes;
  RunStatus status = RunStatus::kUsage;
};

// On a share every look at a path is a round trip: a start goes to each
// server file once, and works with that one version of it, whatever the
// share does meanwhile.
TEST_F(MemoryRunTest, AStartGoesToEachServerFileOnceAndSeesOneVersionOfIt) {
  fs.beforeCall = [&](const testing::FileCall& call) {
    if (call.op == FileOp::CopyFrom && call.path == "/server/config.pro") {
      memory.AddFile("/server/config.pro", "pro neuer", At(std::chrono::year{2026} / 12 / 2, 7, 0, 0));
    }
  };
  ASSERT_TRUE(Run());
  for (const char* path : {"/server/config.sup", "/server/config.pro", "/server/home/config.pro"}) {
    EXPECT_EQ(memory.Looks(path), 1) << path;
  }
  EXPECT_EQ(memory.Content("/local/config.pro"), "pro neu");
  EXPECT_EQ(memory.WriteTime("/local/config.pro"), At(std::chrono::year{2026} / 12 / 1, 10, 0, 0));
  EXPECT_EQ(memory.Content("/local/config.sup"), "sup neu");
}

// The housekeeping's question may wait for a long time: the server's files
// are let go before it asks, and none is gone to again.
TEST_F(MemoryRunTest, TheServerFilesAreClosedBeforeTheHousekeeping) {
  for (int i = 0; i < 101; ++i) memory.AddFile("/plot/p" + std::to_string(i) + ".plt", "p");
  std::vector<bool> keptWhileListing;
  fs.beforeCall = [&](const testing::FileCall& call) {
    if (call.op == FileOp::List) keptWhileListing.push_back(memory.KeepsFiles());
  };
  ASSERT_TRUE(Run());
  EXPECT_EQ(keptWhileListing, (std::vector<bool>{false, false}));
  for (const char* path : {"/server/config.sup", "/server/config.pro", "/server/home/config.pro"}) {
    EXPECT_EQ(memory.Looks(path), 1) << path;
  }
}

// A share that does not answer: the wait ends, the run names what did not
// answer, copies nothing from it, still keeps the working directories and
// ends with status 1.
TEST_F(MemoryRunTest, AServerThatDoesNotAnswerLeavesTheLocalFilesAlone) {
  memory.neverAnswer = {"/server/config.sup", "/server/config.pro", "/server/home/config.pro"};
  memory.Remove("/local/config.pro");
  for (int i = 0; i < 101; ++i) memory.AddFile("/plot/p" + std::to_string(i) + ".plt", "p");
  ASSERT_TRUE(Run());
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
  const Lines silent{"Der Server antwortet nicht: /server/config.sup (nach 30 s nicht mehr gewartet)",
                     "Der Server antwortet nicht: /server/config.pro (nach 30 s nicht mehr gewartet)",
                     "Der Server antwortet nicht: /server/home/config.pro (nach 30 s nicht mehr gewartet)"};
  EXPECT_EQ(Lines(window.log.begin(), window.log.begin() + 3), silent);
  EXPECT_EQ(memory.Content("/local/config.sup"), "sup alt");
  EXPECT_EQ(memory.Content("/local/config.pro"), std::nullopt);
  EXPECT_EQ(memory.Content("/local/home/config.pro"), "home");
  EXPECT_EQ(memory.Content("/local/config.sup.bak"), std::nullopt);
  EXPECT_EQ(boxes.prompts.size(), 1u);  // the housekeeping still asks
  EXPECT_EQ(window.log.back(), kEndedWithTroubleLine);
}

// The dry run waits no longer than a start for a share that does not answer.
TEST_F(MemoryRunTest, ADryRunGivesUpOnAServerThatDoesNotAnswer) {
  memory.neverAnswer = {"/server/config.pro"};
  testing::RecordingTranscript lines;
  RunContext context{fs, window, boxes, {"/app", {"/fallback/plot/", "/fallback/trail/"}, &lines}};
  EXPECT_EQ(DryRun(context), RunStatus::kDoneWithTrouble);
  EXPECT_NE(std::find(lines.lines.begin(), lines.lines.end(),
                      "Der Server antwortet nicht: /server/config.pro (nach 30 s nicht mehr gewartet)"),
            lines.lines.end());
  EXPECT_EQ(memory.Content("/local/config.pro"), "pro alt");
}

TEST_F(MemoryRunTest, MissingServerFileIsReportedAndItsPairLeftAlone) {
  memory.Remove("/server/config.pro");
  ASSERT_TRUE(Run());
  EXPECT_EQ(window.log, (Lines{"Datei config.pro auf Server nicht vorhanden ", "/server/config.pro",
                               "config.sup schreiben...", "config.pro:", "nicht verfügbar  20261115093012",
                               "config.pro (3d\\home):", "20261003081542  20261003081542", kEndedWithTroubleLine}));
  EXPECT_EQ(memory.Content("/local/config.pro"), "pro alt");
  EXPECT_EQ(fs.Count(FileOp::Copy, "/local/config.pro"), 0);
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
}

TEST_F(MemoryRunTest, StampOfTheFirstPairNeverDecidesTheSecond) {
  // The home server file is missing; the first pair's newer server time must
  // not make the program think the home copy is outdated.
  memory.Remove("/server/home/config.pro");
  memory.AddFile("/local/home/config.pro", "home eigen", At(std::chrono::year{2026} / 11 / 1, 0, 0, 0));
  ASSERT_TRUE(Run());
  EXPECT_EQ(window.label2, "nicht verfügbar");
  EXPECT_EQ(window.label3, "20261101000000");
  EXPECT_EQ(memory.Content("/local/home/config.pro"), "home eigen");
  EXPECT_EQ(fs.Count(FileOp::Copy, "/local/home"), 0);
}

TEST_F(MemoryRunTest, ReplacedFileCarriesTheServersTimeAndTheNextStartFindsThePairEqual) {
  ASSERT_TRUE(Run());
  EXPECT_EQ(memory.Content("/local/config.pro"), "pro neu");
  EXPECT_EQ(memory.WriteTime("/local/config.pro"), memory.WriteTime("/server/config.pro"));
  ASSERT_TRUE(Run());
  EXPECT_EQ(window.log, (Lines{"config.sup schreiben...", "config.pro:", "20261201100000  20261201100000",
                               "config.pro (3d\\home):", "20261003081542  20261003081542", "ok."}));
}

// A newer local file is left alone, but not one from the future: a server
// clock set wrong once must not keep its stamp on every workstation for good.
TEST_F(MemoryRunTest, ALocalStampFromTheFutureDoesNotCountAsNewer) {
  using std::chrono::year;
  struct Case {
    const char* name;
    FileTime server;
    FileTime local;
    bool replaced;
  };
  const FileTime now = At(year{2026} / 12 / 22, 12, 0, 0);
  const Case cases[] = {
      {"WrongServerClockOnce", At(year{2026} / 12 / 1, 10, 0, 0), At(year{2100} / 1 / 1, 0, 0, 0), true},
      {"JustOverADayAhead", At(year{2026} / 12 / 1, 10, 0, 0), now + std::chrono::days{1} + std::chrono::seconds{1},
       true},
      {"WithinADay", At(year{2026} / 12 / 1, 10, 0, 0), now + std::chrono::hours{23}, false},
      {"FutureButEqual", At(year{2100} / 1 / 1, 0, 0, 0), At(year{2100} / 1 / 1, 0, 0, 0), false},
      {"NewerLocal", At(year{2026} / 12 / 1, 10, 0, 0), At(year{2026} / 12 / 20, 0, 0, 0), false},
  };
  for (const Case& c : cases) {
    memory.AddFile("/server/home/config.pro", "home neu", c.server);
    memory.AddFile("/local/home/config.pro", "home alt", c.local);
    window = testing::RecordingWindow();
    RunContext context{fs, window, boxes, {"/app", {"/fallback/plot/", "/fallback/trail/"}, nullptr, now}};
    RunUpdate(context);
    EXPECT_EQ(memory.Content("/local/home/config.pro"), c.replaced ? "home neu" : "home alt") << c.name;
    EXPECT_EQ(memory.WriteTime("/local/home/config.pro"), c.replaced ? c.server : c.local) << c.name;
  }
}

}  // namespace
}  // namespace kavelin
