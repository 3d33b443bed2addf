// The run beside the window: a share that does not answer never freezes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <mutex>

#include "copy/forwarding_file_system.h"
#include "run/run_log.h"
#include "shown_run.h"
#include "support/recording_window.h"
#include "support/run_fixture.h"
#include "window_children.h"
#include "windows/click_label.h"
#include "windows/form1.h"
#include "windows/started_run.h"

namespace {

using kavelin::Outcome;

// The real file system, but a copy onto the gated target waits until the test
// lets it go, as a copy from a share that does not answer; let go, it fails.
class WaitingShare : public kavelin::ForwardingFileSystem {
 public:
  WaitingShare(kavelin::FileSystem& real, std::string gated) : ForwardingFileSystem(real), gated_(std::move(gated)) {}

  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool Waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
  }

  Outcome CopyFile(const std::string& existing, const std::string& target, kavelin::CopyMode mode) override {
    if (target.find(gated_) == std::string::npos) return next_.CopyFile(existing, target, mode);
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_ = true;
    changed_.wait(lock, [&] { return released_; });
    return Outcome::Failed("Zeitüberschreitung").AtSource();
  }

 private:
  std::string gated_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false;
  bool released_ = false;
};

class SlowShareTest : public kavelin::testing::RunFixture {
 protected:
  kavelin::FallbackDirectories Fallbacks() const { return {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}; }
};

QStringList Items(QListWidget& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items.append(list.item(i)->text());
  return items;
}

TEST_F(SlowShareTest, WindowPaintsAndAnswersWhileTheRunWaitsAndExitEndsIt) {
  LayTypicalTree();
  WaitingShare share(*real, "config.pro");  // the update of the local config.pro
  kavelin::testing::RecordingTranscript lines;
  StartedRun run(share, tree.Path("app"), Fallbacks(), &lines);
  Form1 form(run, &boxes);
  QStringList seenWhileWaiting;
  bool painted = false, infoOpened = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!share.Waiting()) return;
    watch.stop();
    QApplication::processEvents();  // what the run posted before it began to wait
    seenWhileWaiting = Items(Child<QListWidget>(form, "List1"));
    painted = !form.grab().isNull();
    QTest::mouseClick(&Child<ClickLabel>(form, "Label8"), Qt::LeftButton);  // INFO
    infoOpened = OpenInfoWindow() && OpenInfoWindow()->isVisible();
    QTest::mouseClick(&Child<ClickLabel>(form, "Label6"), Qt::LeftButton);  // EXIT
  });
  watch.start(10);
  const kavelin::RunStatus status = LoadToTheEnd(form);
  EXPECT_TRUE(form.RunAbandoned());
  EXPECT_EQ(status, kavelin::RunStatus::kDoneWithTrouble);
  EXPECT_EQ(seenWhileWaiting,
            (QStringList{"config.sup schreiben...", "config.pro:", "20261201100000  20261115093012"}));
  EXPECT_TRUE(painted);
  EXPECT_TRUE(infoOpened);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
  ASSERT_FALSE(lines.lines.empty());
  EXPECT_EQ(lines.lines.back(), "Abbruch: das Fenster wurde geschlossen, bevor der Lauf zu Ende war.");
  // Left to itself, the run ends when it is let go; it reports no more.
  share.Release();
  delete OpenInfoWindow();
}

// STOP keeps its meaning while the run still waits: the timers that would
// close the window once the run is done never start.
TEST_F(SlowShareTest, StopDuringTheRunKeepsTheWindowOpenAfterIt) {
  LayTypicalTree();
  WaitingShare share(*real, "config.pro");
  StartedRun run(share, tree.Path("app"), Fallbacks(), nullptr);
  Form1 form(run, &boxes);
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!share.Waiting()) return;
    watch.stop();
    QTest::mouseClick(&Child<ClickLabel>(form, "Label7"), Qt::LeftButton);  // STOP
    share.Release();
  });
  watch.start(10);
  EXPECT_EQ(LoadToTheEnd(form), kavelin::RunStatus::kDoneWithTrouble);  // the gated copy failed
  EXPECT_FALSE(form.RunAbandoned());
  EXPECT_EQ(Items(Child<QListWidget>(form, "List1")).last(), QString::fromUtf8(kavelin::kEndedWithTroubleLine));
  EXPECT_FALSE(Child<QTimer>(form, "Timer1").isActive());
  EXPECT_FALSE(Child<QTimer>(form, "Timer2").isActive());
  EXPECT_TRUE(form.isVisible());
}

}  // namespace
