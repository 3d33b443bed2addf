#include "run/run_log.h"

namespace kavelin {

void RunLog::Line(const std::string& text) {
  context_.window.AddLogLine(text);
  Note(text);
}

void RunLog::Trouble(const std::string& text) {
  Line(text);
  troubled_ = true;
}

void RunLog::Note(const std::string& text) {
  if (context_.transcript) context_.transcript->Line(text);
}

void RunLog::ListDown() { context_.window.ListDown(); }

int RunLog::Ask(const std::string& prompt, int style) {
  Note(prompt);
  // Whoever reads the transcript has every line before the box waits.
  Flush();
  const int answer = context_.boxes.MsgBox(prompt, style);
  if (style == kStyleYesNo) Note(answer == kAnswerYes ? "Antwort: Ja" : "Antwort: Nein");
  return answer;
}

void RunLog::Warn(const std::string& prompt) {
  Ask(prompt, kStyleExclamation);
  troubled_ = true;
}

void RunLog::Flush() {
  if (context_.transcript) context_.transcript->Flush();
}

}  // namespace kavelin
