#include "run/program_start.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "copy/safe_copy.h"
#include "platform/abort_signals.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "run/dry_run.h"
#include "run/event_entry.h"
#include "run/housekeeping.h"
#include "run/one_line.h"
#include "run/run_log.h"
#include "run/unattended.h"
#include "run/update_run.h"
#include "settings/expand_environment.h"

namespace kavelin {

void EndEarly(Start& start, RunStatus status, const std::string& how, bool toldAlready) {
  const std::string cut = EndedEarlyLine(how);
  std::string done;
  for (const std::string& line : AbandonCopiesInProgress()) {
    if (!toldAlready) start.transcript.Line(line);
    done += OneLine(line) + "\n";
  }
  if (!toldAlready) {
    if (const std::string deleting = DeletingCut(); !deleting.empty()) start.transcript.Line(deleting);
    start.transcript.Close(cut);
  }
  start.log.End();
  if (!start.commandLine.dryRun) TellEventLog(status, start.trouble, start.commandLine.eventLogAll, done + cut);
  std::_Exit(static_cast<int>(status));
}

int Ended(Start& start, FileSystem& fs, RunStatus status) {
  start.log.OpenAfterAStop(fs, start.settingsFile.empty() ? SettingsPath(ApplicationDirectory()) : start.settingsFile);
  start.log.End();
  // A dry run changes nothing and tells only its reader.
  if (!start.commandLine.dryRun) TellEventLog(status, start.trouble, start.commandLine.eventLogAll);
  return static_cast<int>(status);
}

bool RunsWithoutWindow(const CommandLine& commandLine) {
  return commandLine.action != CommandLine::Action::kRun || commandLine.dryRun || commandLine.noWindow;
}

namespace {

// Without a window: the lines are all there is, and nobody answers a box.
// `whyNoWindow` is said first where a window was wanted.
int RunWithoutWindow(Start& start, FileSystem& fs, const std::string& whyNoWindow) {
  UnattendedWindow window;
  UnattendedBoxes boxes;
  RunContext context{fs, window, boxes, {ApplicationDirectory(), SystemFallbackDirectories(), &start.transcript}};
  context.settingsFile = start.settingsFile;
  context.deadline = start.deadline;
  context.trouble = &start.trouble;
  context.linesHelp = "siehe kavelin --help";
  context.settingsRead = [&](const Settings& settings, const std::string& settingsPath) {
    return start.log.SettingsRead(fs, settings, settingsPath);
  };
  if (!whyNoWindow.empty()) {
    start.transcript.Line("Kein Fenster möglich (" + whyNoWindow +
                          "): der Lauf geht ohne Fenster, Rückfragen werden mit Nein beantwortet.");
  }
  const RunStatus status = start.commandLine.dryRun ? DryRun(context) : RunUpdate(context);
  return Ended(start, fs, status);
}

}  // namespace

int RunProgram(int argc, char* argv[], WindowSource window) {
  // Before anything else is opened: a closed standard output must not be
  // taken over by the log file.
  MakeStandardStreamsValid();
  IgnoreClosedOutput();
  const CommandLine commandLine = ParseCommandLine(ProgramArguments(argc, argv), AcceptsSlashOptions());
  switch (commandLine.action) {
    case CommandLine::Action::kHelp: ShowConsoleText(HelpText(), false, HelpBoxText()); return 0;
    case CommandLine::Action::kVersion: ShowConsoleText(VersionText(), false); return 0;
    case CommandLine::Action::kRefused:
      ShowConsoleText(commandLine.refusal, true);
      return static_cast<int>(RunStatus::kUsage);
    case CommandLine::Action::kRun: break;
  }

  // From here on, every wait on a share (the server's files, a settings file
  // or a log file there) ends by this moment.
  const Deadline deadline(std::chrono::seconds(commandLine.timeoutSeconds));
  // The window's libraries are loaded only for a start that shows it: a
  // windowless one runs without them.
  std::string whyNoWindow;
  WindowedStart windowed = nullptr;
  if (window && !RunsWithoutWindow(commandLine)) {
    if (!CanShowWindows()) {
      whyNoWindow = "keine Anzeige";
    } else {
      windowed = window(whyNoWindow);
    }
  }
  if (windowed) ForgoAutolaunchedSessionBus();
  // Without a window the lines are all there is: on Windows they go to the
  // console the program was started from.
  std::ostream& output = windowed ? std::cout : ConsoleOutput();
  StreamTranscript transcript({&output});
  // The lines of trouble, for the system's log: the run's, and a log file lost.
  TroubleRecord trouble;
  StartLog log(commandLine.logFile, deadline, transcript, output, trouble);
  Start start{commandLine, deadline, transcript, trouble, log, ExpandEnvironment(commandLine.settingsFile)};
  // Ended from outside in the middle of the run. Before any thread starts,
  // so that all leave the signals to the watcher.
  WatchAbortSignals([&start](const std::string& signal) {
    EndEarly(start, RunStatus::kDoneWithTrouble, "das Programm wurde beendet (" + signal + ")", false);
  });
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem(deadline);
  return windowed ? windowed(start, *fs, argc, argv) : RunWithoutWindow(start, *fs, whyNoWindow);
}

}  // namespace kavelin
