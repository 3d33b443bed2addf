// The run started before its window: what it did reaches the window in order
// once the window is there, a question waits for it, and a run whose window
// never comes or goes early ends without it.
#include "windows/started_run.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "run/transcript.h"
#include "shown_run.h"
#include "support/run_fixture.h"
#include "window_children.h"
#include "windows/form1.h"
#include "windows/run_in_window.h"

namespace {

// A transcript written on the run's thread that tells the test when a line
// has come: the run notes a box's text there just before it asks.
class WaitingTranscript : public kavelin::Transcript {
 public:
  void Line(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    lines_.push_back(text);
    came_.notify_all();
  }
  void Flush() override {}
  void Close(const std::string& lastLine) override {
    Line(lastLine);
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  bool WaitFor(const std::string& line) {
    std::unique_lock<std::mutex> lock(mutex_);
    return came_.wait_for(lock, std::chrono::seconds(10),
                          [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); });
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable came_;
  std::vector<std::string> lines_;
  bool closed_ = false;
};

// Runs `body`; a body that hangs ends the test program instead of the whole
// suite waiting for the test's time-out.
template <typename Body>
void EndsBeforeLong(Body body) {
  std::atomic<bool> returned{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (returned) return;
    std::fprintf(stderr, "hangs: still waiting after 30 s\n");
    std::_Exit(1);
  });
  body();
  returned = true;
  watchdog.join();
}

class StartedRunTest : public kavelin::testing::RunFixture {
 protected:
  kavelin::FallbackDirectories Fallbacks() const { return {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}; }
  static QStringList Items(QListWidget& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items.append(list.item(i)->text());
    return items;
  }
  void LayFullPlotDirectory() const {
    for (int i = 0; i < 101; ++i) tree.Write("work/plot/p" + std::to_string(i) + ".plt", "p");
  }
  static constexpr char kPlotQuestion[] =
      "Es gibt mehr als 100 temporäre Plotdateien. Sollen die Plotdateien jetzt gelöscht werden !";
};

TEST_F(StartedRunTest, RunEndedBeforeTheWindowShowsAllOfItInOrder) {
  LayTypicalTree();
  kavelin::testing::RecordingTranscript lines;
  StartedRun run(fs, tree.Path("app"), Fallbacks(), &lines);
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.Done(); }, 5000));
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neu\n");  // done without a window
  Form1 form(run, &boxes);
  ASSERT_EQ(LoadToTheEnd(form), kavelin::RunStatus::kDone);
  EXPECT_TRUE(form.isVisible());
  const QStringList expected{"config.sup schreiben...",
                             "config.pro:",
                             "20261201100000  20261115093012",
                             "config.pro wird aktualisiert...",
                             "config.pro (3d\\home):",
                             "20261003081542  20261003081542",
                             "ok."};
  EXPECT_EQ(Items(Child<QListWidget>(form, "List1")), expected);
  EXPECT_EQ(Child<QLabel>(form, "Label4").text(), "ok");
  EXPECT_EQ(Child<QTimer>(form, "Timer1").interval(), 1700);
  EXPECT_EQ(lines.lines.size(), static_cast<std::size_t>(expected.size()));
}

TEST_F(StartedRunTest, QuestionBeforeTheWindowWaitsForItAndIsAskedInFrontOfIt) {
  LayTypicalTree();
  LayFullPlotDirectory();
  boxes.answers = {kavelin::kAnswerYes};
  WaitingTranscript lines;
  StartedRun run(fs, tree.Path("app"), Fallbacks(), &lines);
  ASSERT_TRUE(lines.WaitFor(kPlotQuestion));
  // At its question the run waits for the window: nothing is asked or deleted.
  EXPECT_FALSE(run.Done());
  EXPECT_TRUE(boxes.prompts.empty());
  EXPECT_TRUE(tree.Exists("work/plot/p0.plt"));
  Form1 form(run, &boxes);
  ASSERT_EQ(LoadToTheEnd(form), kavelin::RunStatus::kDone);
  ASSERT_EQ(boxes.prompts.size(), 1u);
  EXPECT_FALSE(tree.Exists("work/plot/p0.plt"));
  EXPECT_EQ(Items(Child<QListWidget>(form, "List1")).back(), "ok.");
}

// The first box of a start with no kavelin.ini waits for a window that never
// comes; the run is let go of and ends, nothing asked.
TEST_F(StartedRunTest, DestroyedWhileItsFirstBoxWaitsForAWindowItEndsAtOnce) {
  WaitingTranscript lines;
  auto run = std::make_unique<StartedRun>(fs, tree.Path("app"), Fallbacks(), &lines);
  ASSERT_TRUE(lines.WaitFor("Die Einstellungsdatei " + tree.Path("app/kavelin.ini") +
                            " wurde leer angelegt; sie braucht ihre acht Zeilen (siehe INFO)."));
  EXPECT_FALSE(run->Done());
  EndsBeforeLong([&] { run.reset(); });
  EXPECT_TRUE(boxes.prompts.empty());
}

// The window goes while the run waits at its question: the question counts as
// unanswered (Nein) and nothing is deleted; the run goes on to its end.
TEST_F(StartedRunTest, WindowGoneBeforeTheQuestionIsAnsweredMeansNein) {
  LayTypicalTree();
  LayFullPlotDirectory();
  boxes.answers = {kavelin::kAnswerYes};
  WaitingTranscript lines;
  StartedRun run(fs, tree.Path("app"), Fallbacks(), &lines);
  {
    Form1 form(run, &boxes);
    ASSERT_TRUE(lines.WaitFor(kPlotQuestion));
  }
  kavelin::RunStatus status = kavelin::RunStatus::kUsage;
  EndsBeforeLong([&] { status = run.Status(); });
  EXPECT_EQ(status, kavelin::RunStatus::kDone);
  EXPECT_TRUE(boxes.prompts.empty());
  EXPECT_TRUE(tree.Exists("work/plot/p0.plt"));
  const std::vector<std::string> noted = lines.Lines();
  const auto asked = std::find(noted.begin(), noted.end(), kPlotQuestion);
  ASSERT_NE(asked, noted.end());
  EXPECT_EQ(*(asked + 1), "Antwort: Nein");
}

// A window closed during the run: the transcript ends with the reason, and
// what the run still says is not added after it.
TEST_F(StartedRunTest, AbandonedRunEndsItsTranscriptWithTheReason) {
  LayTypicalTree();
  LayFullPlotDirectory();
  WaitingTranscript lines;
  StartedRun run(fs, tree.Path("app"), Fallbacks(), &lines);
  run.Abandon();
  EndsBeforeLong([&] { run.Status(); });
  EXPECT_TRUE(run.Abandoned());
  const std::vector<std::string> noted = lines.Lines();
  ASSERT_FALSE(noted.empty());
  EXPECT_EQ(noted.back(), "Abbruch: das Fenster wurde geschlossen, bevor der Lauf zu Ende war.");
  EXPECT_TRUE(tree.Exists("work/plot/p0.plt"));  // nobody was asked
}

// Closing the window in the instant the run ends, before or after its end
// reaches the window: the program's one event loop returns either way, with
// the run's status or as a run left to itself, never a program without a
// window that does not end.
TEST_F(StartedRunTest, WindowClosedAsTheRunEndsEndsTheProgram) {
  LayTypicalTree();
  QApplication::setQuitOnLastWindowClosed(true);
  int ended = 0, abandoned = 0;
  for (int i = 0; i < 60; ++i) {
    WaitingTranscript lines;
    StartedRun run(fs, tree.Path("app"), Fallbacks(), &lines);
    // Posted from beside the run, a little later each time: before the run's
    // end reaches the window, at the same moment, and after it.
    std::thread closer([&lines, i] {
      if (!lines.WaitFor("ok.")) return;
      std::this_thread::sleep_for(std::chrono::microseconds(50 * (i % 20)));
      QMetaObject::invokeMethod(qApp, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
          if (qobject_cast<Form1*>(window)) window->close();
        }
      });
    });
    WindowedEnd end;
    EndsBeforeLong([&] { end = RunInWindow(run, -1, &boxes); });
    closer.join();
    if (end.abandoned) {
      ++abandoned;
      EXPECT_EQ(end.status, kavelin::RunStatus::kDoneWithTrouble);
    } else {
      ++ended;
      EXPECT_EQ(end.status, kavelin::RunStatus::kDone);
    }
  }
  QApplication::setQuitOnLastWindowClosed(false);
  EXPECT_EQ(ended + abandoned, 60);
}

}  // namespace
