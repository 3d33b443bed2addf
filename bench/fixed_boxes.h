#pragma once

#include <iostream>

#include "run/message_boxes.h"

namespace kavelin::bench {

// Answers every question with one answer.
class FixedBoxes : public MessageBoxes {
 public:
  explicit FixedBoxes(int answer) : answer_(answer) {}
  int MsgBox(const std::string&, int style) override { return style == kStyleYesNo ? answer_ : kAnswerOk; }

 private:
  int answer_;
};

}  // namespace kavelin::bench
