#pragma once

#include <string>

#include "run/run_context.h"

namespace kavelin {

// How the run speaks: log lines go to the window and the transcript; boxes
// leave their text and, for a question, the answer in the log too; whatever
// failed or was missing marks the run as troubled.
// The last line of a start that went through with trouble (status 1).
inline constexpr char kEndedWithTroubleLine[] = "Ende mit Fehlern (Rückgabewert 1), siehe oben.";

// The last line of a start ended before its run was through: `how` it was
// ended ("das Fenster wurde geschlossen").
inline std::string EndedEarlyLine(const std::string& how) {
  return "Abbruch: " + how + ", bevor der Lauf zu Ende war.";
}
inline constexpr char kWindowClosed[] = "das Fenster wurde geschlossen";

class RunLog {
 public:
  explicit RunLog(const RunContext& context) : context_(context) {}

  // A line of the window's log, also in the transcript.
  void Line(const std::string& text);
  // A line of the window's log that reports a failure, something missing,
  // or a share that did not answer.
  void Trouble(const std::string& text);
  // A line for the transcript only.
  void Note(const std::string& text);
  // Brings the newest log line into view.
  void ListDown();
  // A question (Ja, Nein): its text and the answer in the log.
  int Ask(const std::string& question);
  // A box that reports a failure or a fallback: its text in the log as
  // trouble, then the box.
  void Warn(const std::string& prompt);
  // The box of a failure already told by the lines before it.
  void WarnOnceMore(const std::string& prompt);

  bool Troubled() const { return troubled_; }
  void Flush();

 private:
  // The box itself, with whoever reads the transcript having every line first.
  int Box(const std::string& prompt, int style);

  const RunContext& context_;
  bool troubled_ = false;
};

}  // namespace kavelin
