// One deadline for the whole start: a share that stops answering, wherever
// it stops and whatever lies there (here: a fault at the copy's steps, or
// before any call of the file system on a far path, that waits as such a
// share does), holds the start no longer than --timeout= in all.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "copy/copy_faults.h"
#include "run/run_log.h"
#include "support/run_fixture.h"

namespace kavelin {
namespace {

using Clock = std::chrono::steady_clock;

// Calls at the steps named wait until the test lets them go: a share that
// stopped answering them. A call let go wakes after the test may have moved
// on: what it waits on is its own as much as the test's.
class SilentShare {
 public:
  SilentShare(CopyStep step, std::string pathPart) : gate_(std::make_shared<Gate>()) {
    SetCopyFaults([gate = gate_, step, pathPart](CopyStep at, const std::string& path) {
      // What lies there is reached as on a share, by threads of its own.
      if (at == CopyStep::kOnLocalDisk && path.find(pathPart) != std::string::npos) {
        return CopyFault{copy_calls::NotSupported()};
      }
      if (at != step || path.find(pathPart) == std::string::npos) return CopyFault{};
      std::unique_lock<std::mutex> lock(gate->mutex);
      gate->released.wait(lock, [&] { return gate->free; });
      return CopyFault{copy_calls::NotSupported()};
    });
  }
  // The waiting calls end, so that their threads do.
  ~SilentShare() {
    {
      std::lock_guard<std::mutex> lock(gate_->mutex);
      gate_->free = true;
    }
    gate_->released.notify_all();
    SetCopyFaults(nullptr);
  }

 private:
  struct Gate {
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;
  };
  std::shared_ptr<Gate> gate_;
};

class DeadlineTest : public testing::RunFixture {
 protected:
  bool Logged(const std::string& line) const {
    return std::find(window.log.begin(), window.log.end(), line) != window.log.end();
  }
  // A start with --timeout=1, over the program's own file system; how long
  // it took.
  Clock::duration TimedRun() {
    window = testing::RecordingWindow();
    const Deadline deadline(std::chrono::seconds(1));
    const std::unique_ptr<FileSystem> own = MakeRealFileSystem(deadline);
    RunContext context{*own,
                       window,
                       boxes,
                       {tree.Path("app"), {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}, &transcript}};
    context.settingsFile = settingsFile;
    context.deadline = deadline;
    const auto started = Clock::now();
    status = RunUpdate(context);
    return Clock::now() - started;
  }
};

TEST_F(DeadlineTest, ASettingsFileThatStopsAnsweringIsAStopThatNamesTheWait) {
  LayTypicalTree();
  tree.Write("site/kavelin.ini", tree.Read("app/kavelin.ini"));
  settingsFile = tree.Path("site/kavelin.ini");
  const SilentShare share(CopyStep::kRead, "kavelin.ini");
  EXPECT_LT(TimedRun(), std::chrono::milliseconds(2500));
  EXPECT_EQ(status, RunStatus::kStopped);
  EXPECT_TRUE(Logged("Die Einstellungsdatei " + settingsFile +
                     " kann nicht gelesen werden: der Server hat nicht rechtzeitig geantwortet (nach 1 s nicht "
                     "mehr gewartet)"))
      << ::testing::PrintToString(window.log);
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
}

// A share silent from its very first call of any kind (a server that is
// down), for each kind of path that may lie there: the start ends by the
// deadline, says what waited, and does what lies elsewhere.
struct SilentFromTheFirstCall {
  const char* name;
  const char* pathPart;  // what lies on the silent share
  bool settingsByName;   // --ini= names site/kavelin.ini
  RunStatus status;
  const char* lineFile;  // a line of the log must hold this file's path, then `lineRest`
  const char* lineRest;
  bool othersDone;  // config.sup and config.pro were brought in step meanwhile
};

TEST_F(DeadlineTest, AShareSilentFromItsFirstCallHoldsTheStartNoLongerThanTheDeadline) {
  const SilentFromTheFirstCall cases[] = {
      {"settings file by --ini=", "site", true, RunStatus::kStopped, "site/kavelin.ini",
       " kann nicht gelesen werden: der Server hat nicht rechtzeitig geantwortet (nach 1 s nicht mehr gewartet)",
       false},
      {"settings file beside the program", "app", false, RunStatus::kStopped, "app/kavelin.ini",
       " kann nicht gelesen werden: der Server hat nicht rechtzeitig geantwortet (nach 1 s nicht mehr gewartet)",
       false},
      {"the home config.pro", "local/home", false, RunStatus::kDoneWithTrouble, "local/home/config.pro",
       "\": der Server hat nicht rechtzeitig geantwortet", true},
      {"config.sup and config.pro", "local/text", false, RunStatus::kDoneWithTrouble, "local/text/config.sup",
       "\": der Server hat nicht rechtzeitig geantwortet", false},
      {"the plot directory", "work/plot", false, RunStatus::kDoneWithTrouble, "", "", true},
  };
  for (const SilentFromTheFirstCall& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(testing::FsPath(tree.Path()))) {
      std::filesystem::remove_all(entry.path());
    }
    tree.MakeDir("app");
    tree.MakeDir("fallback");
    LayTypicalTree();
    tree.Write("server/home/config.pro", "home neu\n", "2026-12-02 10:00:00");
    settingsFile.clear();
    if (c.settingsByName) {
      tree.Write("site/kavelin.ini", tree.Read("app/kavelin.ini"));
      settingsFile = tree.Path("site/kavelin.ini");
    }
    {
      const SilentShare share(CopyStep::kFarCall, tree.Path(c.pathPart));
      EXPECT_LT(TimedRun(), std::chrono::milliseconds(2500));
    }
    EXPECT_EQ(status, c.status);
    if (*c.lineFile) {
      const std::string wanted = tree.Path(c.lineFile) + c.lineRest;
      EXPECT_TRUE(std::any_of(window.log.begin(), window.log.end(), [&](const std::string& line) {
        return line.find(wanted) != std::string::npos;
      })) << ::testing::PrintToString(window.log);
    }
    // What lies elsewhere is done all the same.
    const bool homeSilent = std::string(c.pathPart) == "local/home",
               textSilent = std::string(c.pathPart) == "local/text";
    EXPECT_EQ(tree.Read("local/home/config.pro"),
              (c.othersDone || textSilent) && !homeSilent ? "home neu\n" : "home\n");
    EXPECT_EQ(tree.Read("local/text/config.sup"), c.othersDone ? "sup neu\n" : "sup alt\n");
    EXPECT_EQ(tree.Read("local/text/config.pro"), c.othersDone ? "pro neu\n" : "pro alt\n");
  }
}

// The three server files answer, and then their looks after reading do not:
// each copy waits for one, and all of them together no longer than the one
// deadline (each once waited its own).
TEST_F(DeadlineTest, CopiesThatWaitForASilentShareShareOneDeadline) {
  LayTypicalTree();
  tree.Write("server/home/config.pro", "home neu\n", "2026-12-02 10:00:00");
  const SilentShare share(CopyStep::kLookAfterReading, "server");
  EXPECT_LT(TimedRun(), std::chrono::milliseconds(2500));
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
  EXPECT_EQ(window.log.back(), kEndedWithTroubleLine);
  EXPECT_EQ(tree.Read("local/text/config.sup"), "sup alt\n");
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
  EXPECT_EQ(tree.Read("local/home/config.pro"), "home\n");
}

}  // namespace
}  // namespace kavelin
