#include "windows/run_bridge.h"

#include <QMetaObject>

void QueuedRunWindow::Attach(kavelin::RunWindow& window, QObject* receiver, kavelin::MessageBoxes& boxes) {
  std::lock_guard<std::mutex> lock(mutex_);
  window_ = &window;
  receiver_ = receiver;
  boxes_ = &boxes;
  for (Call& call : waiting_) Send(std::move(call));
  waiting_.clear();
  attached_.notify_all();
}

QObject* QueuedRunWindow::WaitForWindow(kavelin::MessageBoxes** boxes) {
  std::unique_lock<std::mutex> lock(mutex_);
  attached_.wait(lock, [&] { return window_ != nullptr; });
  *boxes = boxes_;
  return receiver_.data();
}

void QueuedRunWindow::PostToWindowThread(std::function<void()> call) {
  Post([call = std::move(call)](kavelin::RunWindow&) { call(); });
}

void QueuedRunWindow::Post(Call call) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!window_) {
    waiting_.push_back(std::move(call));
    return;
  }
  Send(std::move(call));
}

// A posted call may run after the run and this adapter have gone: it holds
// only the window, and Qt drops it should the window have gone too.
void QueuedRunWindow::Send(Call call) {
  if (!receiver_) return;
  QMetaObject::invokeMethod(
      receiver_.data(), [window = window_, call = std::move(call)] { call(*window); }, Qt::QueuedConnection);
}

void QueuedRunWindow::SetProgressWidth(float twips) {
  Post([twips](kavelin::RunWindow& window) { window.SetProgressWidth(twips); });
}

void QueuedRunWindow::ShowModeless() {
  Post([](kavelin::RunWindow& window) { window.ShowModeless(); });
}

void QueuedRunWindow::AddLogLine(const std::string& text) {
  Post([text](kavelin::RunWindow& window) { window.AddLogLine(text); });
}

void QueuedRunWindow::ListDown() {
  Post([](kavelin::RunWindow& window) { window.ListDown(); });
}

void QueuedRunWindow::ShowStamps(const std::string& server, const std::string& local) {
  Post([server, local](kavelin::RunWindow& window) { window.ShowStamps(server, local); });
}

void QueuedRunWindow::ShowListing(const std::vector<std::string>& names) {
  Post([names](kavelin::RunWindow& window) { window.ShowListing(names); });
}

void QueuedRunWindow::SetStatus(const std::string& text) {
  Post([text](kavelin::RunWindow& window) { window.SetStatus(text); });
}

void QueuedRunWindow::StartTimers(int closeIntervalMs, int progressIntervalMs) {
  Post([closeIntervalMs, progressIntervalMs](kavelin::RunWindow& window) {
    window.StartTimers(closeIntervalMs, progressIntervalMs);
  });
}

int BlockingMessageBoxes::MsgBox(const std::string& prompt, int style) {
  const int unanswered = style == kavelin::kStyleYesNo ? kavelin::kAnswerNo : kavelin::kAnswerOk;
  int answer = unanswered;
  // A box waits for the window: it is asked in front of it.
  kavelin::MessageBoxes* boxes = nullptr;
  QObject* receiver = window_.WaitForWindow(&boxes);
  if (abandoned_ || !receiver) return answer;
  // Everything posted before the box reaches the window first: the log shows
  // what led to the question.
  QMetaObject::invokeMethod(
      receiver,
      [&] {
        if (!abandoned_) answer = boxes->MsgBox(prompt, style);
      },
      Qt::BlockingQueuedConnection);
  return answer;
}
