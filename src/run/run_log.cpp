#include "run/run_log.h"

#include "run/one_line.h"

namespace kavelin {

// Every line is one line wherever it goes: the window, the transcript, the
// event entry, a box.
void RunLog::Line(const std::string& text) {
  const std::string line = OneLine(text);
  context_.window.AddLogLine(line);
  Note(line);
}

void RunLog::Trouble(const std::string& text) {
  const std::string line = OneLine(text);
  context_.window.AddTroubleLine(line);
  Note(line);
  if (context_.trouble) context_.trouble->Add(line);
  troubled_ = true;
}

void RunLog::Note(const std::string& text) {
  if (context_.transcript) context_.transcript->Line(OneLine(text));
}

void RunLog::ListDown() { context_.window.ListDown(); }

int RunLog::Box(const std::string& prompt, int style) {
  ListDown();
  Flush();
  const int answer = context_.boxes.MsgBox(OneLine(prompt), style);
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

// Does not call Trouble, which would put the text in the log and the trouble record a second time.
void RunLog::WarnOnceMore(const std::string& prompt) {
  troubled_ = true;
  Box(prompt, kStyleExclamation);
}

void RunLog::Flush() {
  if (context_.transcript) context_.transcript->Flush();
}

}  // namespace kavelin
