#pragma once

#include <string>

namespace kavelin {

// Message-box styles and answers, with the values of the Windows message box.
constexpr int kStyleExclamation = 48;  // a warning with an OK button
constexpr int kStyleYesNo = 4;         // a question with Ja and Nein
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
// Closed by itself after its time, with nobody's answer (counts as Nein).
constexpr int kAnswerTimedOut = 32000;

// What a box nobody answers stands for: OK for a warning, Nein for a
// question (nothing is deleted that nobody agreed to).
constexpr int UnansweredAnswer(int style) { return style == kStyleYesNo ? kAnswerNo : kAnswerOk; }

// Modal message boxes; the run waits for the answer.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual int MsgBox(const std::string& prompt, int style) = 0;
};

}  // namespace kavelin
