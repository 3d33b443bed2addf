#pragma once

#include <string>

#include "run/run_context.h"

namespace kavelin {

// How the run speaks: log lines go to the window and the transcript; boxes
// are shown with their text and answer in the transcript; whatever failed or
// was missing marks the run as troubled.
class RunLog {
 public:
  explicit RunLog(const RunContext& context) : context_(context) {}

  // A line of the window's log, also in the transcript.
  void Line(const std::string& text);
  // A line of the window's log that reports a failure or something missing.
  void Trouble(const std::string& text);
  // A line for the transcript only.
  void Note(const std::string& text);
  // Brings the newest log line into view.
  void ListDown();
  // A modal box; its text and, for a question, the answer go to the transcript.
  int Ask(const std::string& prompt, int style);
  // A box that reports a failure or a fallback.
  void Warn(const std::string& prompt);

  bool Troubled() const { return troubled_; }
  void Flush();

 private:
  const RunContext& context_;
  bool troubled_ = false;
};

}  // namespace kavelin
