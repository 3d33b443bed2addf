// One deadline for the whole start: a share that stops answering, wherever
// it stops (here: a fault at the copy's steps that waits as such a share
// does), holds the start no longer than --timeout= in all.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "copy/copy_faults.h"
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
  // A start with --timeout=1; how long it took.
  Clock::duration TimedRun() {
    window = testing::RecordingWindow();
    RunContext context{
        fs, window, boxes, tree.Path("app"), {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}, &transcript};
    context.settingsFile = settingsFile;
    context.deadline = Deadline(std::chrono::seconds(1));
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

// The three server files answer, and then their looks after reading do not:
// each copy waits for one, and all of them together no longer than the one
// deadline (each once waited its own).
TEST_F(DeadlineTest, CopiesThatWaitForASilentShareShareOneDeadline) {
  LayTypicalTree();
  tree.Write("server/home/config.pro", "home neu\n", "2026-12-02 10:00:00");
  const SilentShare share(CopyStep::kLookAfterReading, "server");
  EXPECT_LT(TimedRun(), std::chrono::milliseconds(2500));
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
  EXPECT_EQ(window.log.back(), "ok.");
  EXPECT_EQ(tree.Read("local/text/config.sup"), "sup alt\n");
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
  EXPECT_EQ(tree.Read("local/home/config.pro"), "home\n");
}

}  // namespace
}  // namespace kavelin
