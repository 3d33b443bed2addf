#pragma once

#include <iostream>

#include "run/message_boxes.h"
#include "run/run_window.h"

namespace kavelin::bench {

// A window that shows nothing; the log goes to a transcript, if any.
class NullWindow : public RunWindow {
 public:
  void SetProgressWidth(float) override {}
  void ShowModeless() override {}
  void AddLogLine(const std::string&) override {}
  void ListDown() override {}
  void ShowStamps(const std::string&, const std::string&) override {}
  void ShowListing(const std::vector<std::string>&) override {}
  void SetStatus(const std::string& text) override { status = text; }
  void StartTimers(int, int) override {}
  std::string status;
};

// Answers every question with one answer.
class FixedBoxes : public MessageBoxes {
 public:
  explicit FixedBoxes(int answer) : answer_(answer) {}
  int MsgBox(const std::string&, int style) override { return style == kStyleYesNo ? answer_ : kAnswerOk; }

 private:
  int answer_;
};

}  // namespace kavelin::bench
