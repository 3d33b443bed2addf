// The run started before its window: what it did reaches the window in order
// once the window is there, and a question waits for it.
#include "windows/started_run.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "run/transcript.h"
#include "support/run_fixture.h"
#include "ui_form1.h"
#include "windows/form1.h"

namespace {

// A transcript written on the run's thread that tells the test when a line
// has come: the run notes a question there just before it asks.
class WaitingTranscript : public kavelin::Transcript {
 public:
  void Line(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(text);
    came_.notify_all();
  }
  void Flush() override {}
  bool WaitFor(const std::string& line) {
    std::unique_lock<std::mutex> lock(mutex_);
    return came_.wait_for(lock, std::chrono::seconds(10),
                          [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable came_;
  std::vector<std::string> lines_;
};

class StartedRunTest : public kavelin::testing::RunFixture {
 protected:
  kavelin::FallbackDirectories Fallbacks() const { return {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}; }
  static QStringList Items(QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
    return items;
  }
};

TEST_F(StartedRunTest, RunEndedBeforeTheWindowShowsAllOfItInOrder) {
  LayTypicalTree();
  kavelin::testing::RecordingTranscript lines;
  StartedRun run(fs, tree.Path("app"), Fallbacks(), &lines);
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.Done(); }, 5000));
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neu\n");  // done without a window
  Form1 form(Form1Setup{fs, &boxes, tree.Path("app"), Fallbacks(), &lines, &run});
  ASSERT_EQ(form.Load(), kavelin::RunStatus::kDone);
  EXPECT_TRUE(form.isVisible());
  const QStringList expected{"config.sup schreiben...",
                             "config.pro:",
                             "20261201100000  20261115093012",
                             "config.pro wird aktualisiert...",
                             "config.pro (3d\\home):",
                             "20261003081542  20261003081542",
                             "ok."};
  EXPECT_EQ(Items(form.Controls().List1), expected);
  EXPECT_EQ(form.Controls().Label4->text(), "ok");
  EXPECT_EQ(form.Timer1().interval(), 1700);
  EXPECT_EQ(lines.lines.size(), static_cast<std::size_t>(expected.size()));
}

TEST_F(StartedRunTest, QuestionBeforeTheWindowWaitsForItAndIsAskedInFrontOfIt) {
  LayTypicalTree();
  for (int i = 0; i < 101; ++i) tree.Write("work/plot/p" + std::to_string(i) + ".plt", "p");
  boxes.answers = {kavelin::kAnswerYes};
  WaitingTranscript lines;
  StartedRun run(fs, tree.Path("app"), Fallbacks(), &lines);
  ASSERT_TRUE(
      lines.WaitFor("Es gibt mehr als 100 temporäre Plotdateien. Sollen die Plotdateien jetzt gelöscht werden !"));
  // At its question the run waits for the window: nothing is asked or deleted.
  EXPECT_FALSE(run.Done());
  EXPECT_TRUE(boxes.prompts.empty());
  EXPECT_TRUE(tree.Exists("work/plot/p0.plt"));
  Form1 form(Form1Setup{fs, &boxes, tree.Path("app"), Fallbacks(), &lines, &run});
  ASSERT_EQ(form.Load(), kavelin::RunStatus::kDone);
  ASSERT_EQ(boxes.prompts.size(), 1u);
  EXPECT_FALSE(tree.Exists("work/plot/p0.plt"));
  EXPECT_EQ(Items(form.Controls().List1).back(), "ok.");
}

}  // namespace
