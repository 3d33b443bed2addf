#pragma once

#include <ostream>
#include <string>

#include "copy/file_system.h"
#include "platform/deadline.h"
#include "run/command_line.h"
#include "run/run_status.h"
#include "run/start_log.h"
#include "run/transcript.h"
#include "run/trouble_record.h"

namespace kavelin {

// What a start that runs has to hand, from its command line on.
struct Start {
  const CommandLine& commandLine;
  Deadline deadline;
  StreamTranscript& transcript;
  TroubleRecord& trouble;
  StartLog& log;
  std::string settingsFile;  // --ini=, expanded
};

// The one way a start ends before its run is through (a signal, or the
// window closed while the run waits): what a commit in flight, or the
// emptying of a directory, had done so far, then `how` it was ended, where
// the output goes (unless the window's run has told it already), in the log
// file and in the system's log; nothing more is waited for.
[[noreturn]] void EndEarly(Start& start, RunStatus status, const std::string& how, bool toldAlready);

// The start's end, however it ran: the log's last lines, the system's log.
// Returns the exit status.
int Ended(Start& start, FileSystem& fs, RunStatus status);

// The run shown in its window; returns the exit status.
using WindowedStart = int (*)(Start& start, FileSystem& fs, int argc, char* argv[]);
// Where a start gets its window from: null, with the reason in `whyNot`,
// when it can have none (its libraries are not there).
using WindowSource = WindowedStart (*)(std::string& whyNot);

// A whole start of the program, from its arguments to its exit status.
// The window is asked of `window` only for a start that shows one; with no
// source (kavelin.com) every start is windowless.
int RunProgram(int argc, char* argv[], WindowSource window);

// Whether a start with this command line runs without a window whatever the
// display: it is asked for none, or shows only text.
bool RunsWithoutWindow(const CommandLine& commandLine);

}  // namespace kavelin
