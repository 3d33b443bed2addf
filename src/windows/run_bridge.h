#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <string>
#include <vector>

#include "run/message_boxes.h"
#include "run/run_window.h"

// The update run works beside the window, on a thread of its own: what it
// does to the window reaches the window's thread in order, as it happens.
class QueuedRunWindow : public kavelin::RunWindow {
 public:
  // `window` is also the receiver whose thread every call runs on.
  QueuedRunWindow(kavelin::RunWindow& window, QObject* receiver) : window_(window), receiver_(receiver) {}

  void SetProgressWidth(float twips) override;
  void ShowModeless() override;
  void AddLogLine(const std::string& text) override;
  void ListDown() override;
  void ShowStamps(const std::string& server, const std::string& local) override;
  void ShowListing(const std::vector<std::string>& names) override;
  void SetStatus(const std::string& text) override;
  void StartTimers(int closeIntervalMs, int progressIntervalMs) override;

 private:
  template <typename Call>
  void Post(Call call);

  kavelin::RunWindow& window_;
  QPointer<QObject> receiver_;
};

// The run's message boxes, shown modally on the window's thread while the
// run waits for the answer. Once the window has been closed during the run,
// no box is shown any more: a question is answered Nein.
class BlockingMessageBoxes : public kavelin::MessageBoxes {
 public:
  BlockingMessageBoxes(kavelin::MessageBoxes& boxes, QObject* receiver, const std::atomic<bool>& abandoned)
      : boxes_(boxes), receiver_(receiver), abandoned_(abandoned) {}
  int MsgBox(const std::string& prompt, int style) override;

 private:
  kavelin::MessageBoxes& boxes_;
  QPointer<QObject> receiver_;
  const std::atomic<bool>& abandoned_;
};
