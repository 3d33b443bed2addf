// What the run does reaches its window through the bridge: in order, and
// without a queue of status texts the window could never show.
#include "windows/run_bridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class RecordingWindow : public RunWindowWidget, public kavelin::MessageBoxes {
 public:
  std::vector<std::string> log, statuses;
  std::vector<std::string> calls;  // both, in the order they came

  kavelin::MessageBoxes& Boxes() override { return *this; }
  int MsgBox(const std::string& prompt, int) override {
    calls.push_back("box " + prompt);
    return kavelin::kAnswerYes;
  }
  void SetProgressWidth(float) override {}
  void ShowModeless() override {}
  void AddLogLine(const std::string& text) override {
    log.push_back(text);
    calls.push_back("log " + text);
  }
  void AddTroubleLine(const std::string& text) override { calls.push_back("trouble " + text); }
  void ShowWaiting(const std::string& share) override { calls.push_back("waiting " + share); }
  void ListDown() override {}
  void ShowStamps(const std::string&, const std::string&) override {}
  void ShowListing(const std::vector<std::string>&) override {}
  void SetStatus(const std::string& text) override {
    statuses.push_back(text);
    calls.push_back("status " + text);
  }
  void StartTimers(int, int) override {}
};

// A box the run asked for while the window was busy, and the window went
// before it got to it: the box is never shown (a question after the window
// closed would hold the program open), and the run has "Nein" at once.
TEST(RunBridge, ABoxQueuedBeforeTheWindowWentIsNeverShown) {
  RecordingWindow window;
  RunBridge bridge;
  bridge.Attach(window, [] {});
  int answer = 0;
  std::thread run(
      [&] { answer = bridge.MsgBox("Sollen die Plotdateien jetzt gelöscht werden !", kavelin::kStyleYesNo); });
  // The window's thread is busy while the box is queued; then the window goes.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  bridge.Close();
  run.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(answer, kavelin::kAnswerNo);
  EXPECT_TRUE(std::none_of(window.calls.begin(), window.calls.end(), [](const std::string& call) {
    return call.rfind("box ", 0) == 0;
  })) << "a box was shown after the window went";
}

// Emptying a folder sets the status for every file. While the window is
// busy, only the newest text waits for it; the log lines all come, in order.
// Lines the run sent while the window was busy, and the bridge closed before
// the window got to them: dropped, as Close promises (a window closing must
// not go on drawing an abandoned run's lines).
TEST(RunBridge, CallsOnTheirWayWhenTheBridgeClosesAreDropped) {
  RecordingWindow window;
  RunBridge bridge;
  bridge.Attach(window, [] {});
  std::thread run([&] {
    bridge.AddLogLine("config.sup schreiben...");
    bridge.SetStatus("ok");
  });
  run.join();
  bridge.Close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.calls.empty()) << window.calls.front();
}

TEST(RunBridge, StatusTextsTheWindowCouldNotShowYetAreNotQueued) {
  RecordingWindow window;
  RunBridge bridge;
  bridge.Attach(window, [] {});
  std::thread run([&] {
    bridge.AddLogLine("Plot-Verzeichnis leeren");
    for (int i = 0; i < 10000; ++i) bridge.SetStatus("/plot/p" + std::to_string(i) + ".plt");
    bridge.AddLogLine("geleert");
    bridge.SetStatus("ok");
  });
  run.join();  // the window's thread was busy all along
  QCoreApplication::processEvents();
  EXPECT_EQ(window.log, (std::vector<std::string>{"Plot-Verzeichnis leeren", "geleert"}));
  EXPECT_EQ(window.statuses, std::vector<std::string>{"ok"});
}

// A text that comes after the window has shown the last one is shown too:
// at once, or, within a frame of the last, with the run's next call or at
// the run's end.
TEST(RunBridge, TheNewestStatusAlwaysArrives) {
  RecordingWindow window;
  RunBridge bridge;
  bool finished = false;
  bridge.Attach(window, [&] { finished = true; });
  bridge.SetStatus("/plot/a.plt");
  QCoreApplication::processEvents();
  bridge.SetStatus("/plot/b.plt");
  QCoreApplication::processEvents();
  bridge.Finish();
  QCoreApplication::processEvents();
  EXPECT_TRUE(finished);
  EXPECT_EQ(window.statuses, (std::vector<std::string>{"/plot/a.plt", "/plot/b.plt"}));
  bridge.SetStatus("/plot/c.plt");
  bridge.AddLogLine("geleert");
  QCoreApplication::processEvents();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"status /plot/a.plt", "status /plot/b.plt", "status /plot/c.plt",
                                                    "log geleert"}));
}

}  // namespace
