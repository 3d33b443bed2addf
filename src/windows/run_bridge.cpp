#include "windows/run_bridge.h"

#include <QMetaObject>

// A posted call may run after the run and this adapter have gone: it holds
// only the window, and Qt drops it should the window have gone too.
template <typename Call>
void QueuedRunWindow::Post(Call call) {
  if (!receiver_) return;
  QMetaObject::invokeMethod(
      receiver_.data(), [window = &window_, call = std::move(call)] { call(*window); }, Qt::QueuedConnection);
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
  if (abandoned_ || !receiver_) return answer;
  // Everything posted before the box reaches the window first: the log shows
  // what led to the question.
  QMetaObject::invokeMethod(
      receiver_.data(),
      [&] {
        if (!abandoned_) answer = boxes_.MsgBox(prompt, style);
      },
      Qt::BlockingQueuedConnection);
  return answer;
}
