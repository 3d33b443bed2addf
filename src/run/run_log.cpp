#include "run/run_log.h"

namespace kavelin {

void RunLog::Line(const std::string& text) {
  context_.window.AddLogLine(text);
  Note(text);
}

void RunLog::Trouble(const std::string& text) {
  context_.window.AddTroubleLine(text);
  Note(text);
  if (context_.trouble) context_.trouble->Add(text);
  troubled_ = true;
}

void RunLog::Note(const std::string& text) {
  if (context_.transcript) context_.transcript->Line(text);
}

void RunLog::ListDown() { context_.window.ListDown(); }

int RunLog::Box(const std::string& prompt, int style) {
  ListDown();
  Flush();
  const int answer = context_.boxes.MsgBox(prompt, style);
  // A question's line says it itself.
  if (answer == kAnswerTimedOut && style != kStyleYesNo) Line("Die Meldung wurde ohne Antwort geschlossen.");
  return answer;
}

int RunLog::Ask(const std::string& question) {
  // What was asked and answered stays in the log once the box has gone.
  Line(question);
  const int answer = Box(question, kStyleYesNo);
  Line(answer == kAnswerYes        ? "Antwort: Ja"
       : answer == kAnswerTimedOut ? "Antwort: Nein (die Frage wurde ohne Antwort geschlossen)"
                                   : "Antwort: Nein");
  return answer;
}

void RunLog::Warn(const std::string& prompt) {
  Trouble(prompt);
  Box(prompt, kStyleExclamation);
}

void RunLog::WarnOnceMore(const std::string& prompt) {
  troubled_ = true;
  Box(prompt, kStyleExclamation);
}

void RunLog::Flush() {
  if (context_.transcript) context_.transcript->Flush();
}

}  // namespace kavelin
