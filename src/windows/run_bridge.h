#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "run/message_boxes.h"
#include "run/run_window.h"

// The update run works beside the window, on a thread of its own: what it
// does to the window reaches the window's thread in order, as it happens.
// The run may start before the window exists: its calls wait, in order,
// until the window is attached.
class QueuedRunWindow : public kavelin::RunWindow {
 public:
  QueuedRunWindow() = default;

  // `window` is also the receiver whose thread every call runs on; `boxes`
  // shows the run's message boxes there. Calls made so far go to it now.
  void Attach(kavelin::RunWindow& window, QObject* receiver, kavelin::MessageBoxes& boxes);
  // Waits until a window is attached; then its receiver (null once it has
  // gone) and its message boxes.
  QObject* WaitForWindow(kavelin::MessageBoxes** boxes);
  // `call` runs on the window's thread after every call posted before it.
  void PostToWindowThread(std::function<void()> call);

  void SetProgressWidth(float twips) override;
  void ShowModeless() override;
  void AddLogLine(const std::string& text) override;
  void ListDown() override;
  void ShowStamps(const std::string& server, const std::string& local) override;
  void ShowListing(const std::vector<std::string>& names) override;
  void SetStatus(const std::string& text) override;
  void StartTimers(int closeIntervalMs, int progressIntervalMs) override;

 private:
  using Call = std::function<void(kavelin::RunWindow&)>;
  void Post(Call call);
  void Send(Call call);  // with the lock held, once attached

  std::mutex mutex_;
  std::condition_variable attached_;
  std::vector<Call> waiting_;  // made before the window was attached
  kavelin::RunWindow* window_ = nullptr;
  QPointer<QObject> receiver_;
  kavelin::MessageBoxes* boxes_ = nullptr;
};

// The run's message boxes, shown modally on the window's thread while the
// run waits for the answer. Once the window has been closed during the run,
// no box is shown any more: a question is answered Nein.
class BlockingMessageBoxes : public kavelin::MessageBoxes {
 public:
  BlockingMessageBoxes(QueuedRunWindow& window, const std::atomic<bool>& abandoned)
      : window_(window), abandoned_(abandoned) {}
  int MsgBox(const std::string& prompt, int style) override;

 private:
  QueuedRunWindow& window_;
  const std::atomic<bool>& abandoned_;
};
