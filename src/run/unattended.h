#pragma once

#include "run/message_boxes.h"
#include "run/run_window.h"

namespace kavelin {

// The run with nobody at the screen: no window (its lines go to the
// transcript), and boxes that nobody answers: a question is answered Nein,
// so nothing is deleted without a person saying so; a warning is only told.
class UnattendedWindow : public RunWindow {
 public:
  void SetProgressWidth(float) override {}
  void ShowModeless() override {}
  void AddLogLine(const std::string&) override {}
  void AddTroubleLine(const std::string&) override {}
  void ShowWaiting(const std::string&) override {}
  void ListDown() override {}
  void ShowStamps(const std::string&, const std::string&) override {}
  void ShowListing(const std::vector<std::string>&) override {}
  void SetStatus(const std::string&) override {}
  void StartTimers(int, int) override {}
};

class UnattendedBoxes : public MessageBoxes {
 public:
  int MsgBox(const std::string&, int style) override { return UnansweredAnswer(style); }
};

}  // namespace kavelin
