#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run/message_boxes.h"
#include "run/run_window.h"

// A window the run reports to: a widget that does what the run asks of it
// on the widget's own thread, and shows the run's message boxes there.
class RunWindowWidget : public QWidget, public kavelin::RunWindow {
 public:
  using QWidget::QWidget;
  virtual kavelin::MessageBoxes& Boxes() = 0;
};

// The update run works beside the window, on a thread of its own: what it
// does to the window reaches the window's thread in order, as it happens.
// The run may start before the window exists: its calls wait, in order,
// until the window is attached. A box waits for its answer; once the bridge
// is closed, every wait ends at once and a box counts as unanswered (a
// question as Nein).
class RunBridge : public kavelin::RunWindow, public kavelin::MessageBoxes {
 public:
  RunBridge();
  // Closes the bridge; calls still on their way to the window are dropped.
  ~RunBridge() override;
  RunBridge(const RunBridge&) = delete;
  RunBridge& operator=(const RunBridge&) = delete;

  // Hands the run its window, once; calls made so far go to it now.
  // `finished` runs on the window's thread after everything the run did, once
  // the run has called Finish. The window calls Close before it goes.
  void Attach(RunWindowWidget& window, std::function<void()> finished);
  // Nothing more reaches a window; whoever waits for one or for an answer
  // goes on at once. Safe on any thread, more than once.
  void Close();
  // Called by the run at its end.
  void Finish();

  // kavelin::RunWindow
  void SetProgressWidth(float twips) override;
  void ShowModeless() override;
  void AddLogLine(const std::string& text) override;
  void AddTroubleLine(const std::string& text) override;
  void ShowWaiting(const std::string& share) override;
  void ListDown() override;
  void ShowStamps(const std::string& server, const std::string& local) override;
  void ShowListing(const std::vector<std::string>& names) override;
  void SetStatus(const std::string& text) override;
  void StartTimers(int closeIntervalMs, int progressIntervalMs) override;

  // kavelin::MessageBoxes: waits for a window, then for the answer.
  int MsgBox(const std::string& prompt, int style) override;

 private:
  using Call = std::function<void(RunWindowWidget&)>;
  struct State;
  void Post(Call call);

  // Shared with the calls on their way: a box's answer may come back after
  // the bridge has gone.
  std::shared_ptr<State> state_;
};
