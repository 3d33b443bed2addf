#pragma once

#include <string>
#include <vector>

#include "platform/deadline.h"

namespace kavelin {

// What the command line asks for. With no arguments the program runs as it
// always has.
// How long a start waits for shares when --timeout= does not say.
inline constexpr int kDefaultTimeoutSeconds = static_cast<int>(kDefaultPatience.count());

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kRefused };
  Action action = Action::kRun;
  std::string logFile;                          // --log=FILE: every line of standard output also goes there
  std::string settingsFile;                     // --ini=FILE: the settings file, as written (%NAME% not yet expanded)
  bool dryRun = false;                          // --dry-run: look at everything, touch nothing
  bool noWindow = false;                        // --no-window: the run without a window, nobody to answer
  int timeoutSeconds = kDefaultTimeoutSeconds;  // --timeout=SECONDS: how long the server side is waited for
  // --trouble-close=SECONDS: a window that shows trouble closes itself after
  // that long; -1: it stays open until the user closes it.
  int troubleCloseSeconds = -1;
  // --event-log=all: a start without trouble is written to the system's
  // event log too (one with trouble always is).
  bool eventLogAll = false;
  std::string refusal;  // why the command line was not understood
};

// `arguments` without the program's name. With `slashOptions` (Windows) "/?"
// asks for the help too.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool slashOptions);

// The German usage, with the exit statuses, in columns of blanks for a
// console's letters of one width.
std::string HelpText();
// The same for a message box, whose letters are not all of one width: each
// option on a line of its own, what it does on the next, nothing set in
// columns that could fall apart.
std::string HelpBoxText();
// "kavelin 1.2.0": the whole version.
std::string VersionText();

}  // namespace kavelin
