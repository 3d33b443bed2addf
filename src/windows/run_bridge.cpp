#include "windows/run_bridge.h"

#include <QMetaObject>

template <typename Call>
void QueuedRunWindow::Post(Call call) {
  if (!receiver_) return;
  QMetaObject::invokeMethod(receiver_.data(), std::move(call), Qt::QueuedConnection);
}

void QueuedRunWindow::SetProgressWidth(float twips) {
  Post([this, twips] { window_.SetProgressWidth(twips); });
}

void QueuedRunWindow::ShowModeless() {
  Post([this] { window_.ShowModeless(); });
}

void QueuedRunWindow::AddLogLine(const std::string& text) {
  Post([this, text] { window_.AddLogLine(text); });
}

void QueuedRunWindow::ListDown() {
  Post([this] { window_.ListDown(); });
}

void QueuedRunWindow::ShowStamps(const std::string& server, const std::string& local) {
  Post([this, server, local] { window_.ShowStamps(server, local); });
}

void QueuedRunWindow::ShowListing(const std::vector<std::string>& names) {
  Post([this, names] { window_.ShowListing(names); });
}

void QueuedRunWindow::SetStatus(const std::string& text) {
  Post([this, text] { window_.SetStatus(text); });
}

void QueuedRunWindow::StartTimers(int closeIntervalMs, int progressIntervalMs) {
  Post([this, closeIntervalMs, progressIntervalMs] { window_.StartTimers(closeIntervalMs, progressIntervalMs); });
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
