#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "copy/file_system.h"
#include "copy/safe_copy.h"
#include "platform/abort_signals.h"
#include "platform/console.h"
#include "platform/deadline.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "run/command_line.h"
#include "run/dry_run.h"
#include "run/event_entry.h"
#include "run/housekeeping.h"
#include "run/one_line.h"
#include "run/run_log.h"
#include "run/start_log.h"
#include "run/transcript.h"
#include "run/trouble_record.h"
#include "run/unattended.h"
#include "run/update_run.h"
#include "settings/expand_environment.h"
#include "windows/run_in_window.h"
#include "windows/started_run.h"

namespace {

// What a start that runs has to hand, from its command line on.
struct Start {
  const kavelin::CommandLine& commandLine;
  kavelin::Deadline deadline;
  std::ostream& output;
  kavelin::StreamTranscript& transcript;
  kavelin::TroubleRecord& trouble;
  kavelin::StartLog& log;
  std::string settingsFile;  // --ini=, expanded
};

// The one way a start ends before its run is through (a signal, or the
// window closed while the run waits): what a commit in flight, or the
// emptying of a directory, had done so far, then `how` it was ended, where
// the output goes (unless the window's run has told it already), in the log
// file and in the system's log; nothing more is waited for.
[[noreturn]] void EndEarly(Start& start, kavelin::RunStatus status, const std::string& how, bool toldAlready) {
  const std::string cut = kavelin::EndedEarlyLine(how);
  std::string done;
  for (const std::string& line : kavelin::AbandonCopiesInProgress()) {
    if (!toldAlready) start.transcript.Line(line);
    done += kavelin::OneLine(line) + "\n";
  }
  if (!toldAlready) {
    if (const std::string deleting = kavelin::DeletingCut(); !deleting.empty()) start.transcript.Line(deleting);
    start.transcript.Close(cut);
  }
  start.log.End();
  if (!start.commandLine.dryRun)
    kavelin::TellEventLog(status, start.trouble, start.commandLine.eventLogAll, done + cut);
  std::_Exit(static_cast<int>(status));
}

// The start's end, however it ran: the log's last lines, the system's log.
int Ended(Start& start, kavelin::FileSystem& fs, kavelin::RunStatus status) {
  start.log.OpenAfterAStop(
      fs, start.settingsFile.empty() ? kavelin::SettingsPath(kavelin::ApplicationDirectory()) : start.settingsFile);
  start.log.End();
  // A dry run changes nothing and tells only its reader.
  if (!start.commandLine.dryRun) kavelin::TellEventLog(status, start.trouble, start.commandLine.eventLogAll);
  return static_cast<int>(status);
}

// Without a window: the lines are all there is, and nobody answers a box.
int RunWithoutWindow(Start& start, kavelin::FileSystem& fs) {
  kavelin::UnattendedWindow window;
  kavelin::UnattendedBoxes boxes;
  kavelin::RunContext context{
      fs, window, boxes, {kavelin::ApplicationDirectory(), kavelin::SystemFallbackDirectories(), &start.transcript}};
  context.settingsFile = start.settingsFile;
  context.deadline = start.deadline;
  context.trouble = &start.trouble;
  context.linesHelp = "siehe kavelin --help";
  context.settingsRead = [&](const kavelin::Settings& settings, const std::string& settingsPath) {
    return start.log.SettingsRead(fs, settings, settingsPath);
  };
  if (!start.commandLine.noWindow && !start.commandLine.dryRun) {
    start.transcript.Line(
        "Kein Fenster möglich (keine Anzeige): der Lauf geht ohne Fenster, Rückfragen werden mit "
        "Nein beantwortet.");
  }
  const kavelin::RunStatus status = start.commandLine.dryRun ? kavelin::DryRun(context) : kavelin::RunUpdate(context);
  return Ended(start, fs, status);
}

// With the window: the run's file work goes on while the toolkit starts and
// the window is built; the window shows what it did as soon as it is there.
int RunWithWindow(Start& start, kavelin::FileSystem& fs, int argc, char* argv[]) {
  StartedRun run(fs, kavelin::ApplicationDirectory(), kavelin::SystemFallbackDirectories(), &start.transcript,
                 start.settingsFile, start.deadline, &start.trouble,
                 [&](const kavelin::Settings& settings, const std::string& settingsPath) {
                   return start.log.SettingsRead(fs, settings, settingsPath);
                 });
  QApplication app(argc, argv);
  kavelin::LetGoOfDisplayCheck();  // the toolkit has its own connection now
  const WindowedEnd end = RunInWindow(run, start.commandLine.troubleCloseSeconds);
  // The run may wait on the share for minutes yet, and there is nothing more
  // to show: the program ends now, without a temporary file left. The run
  // closed the transcript with the reason already.
  if (end.abandoned) EndEarly(start, end.status, kavelin::kWindowClosed, true);
  // The run's status, however the window was closed afterwards.
  return Ended(start, fs, end.status);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before anything else is opened: a closed standard output must not be
  // taken over by the log file.
  kavelin::MakeStandardStreamsValid();
  kavelin::IgnoreClosedOutput();
  const kavelin::CommandLine commandLine =
      kavelin::ParseCommandLine(kavelin::ProgramArguments(argc, argv), kavelin::AcceptsSlashOptions());
  switch (commandLine.action) {
    case kavelin::CommandLine::Action::kHelp:
      kavelin::ShowConsoleText(kavelin::HelpText(), false, kavelin::HelpBoxText());
      return 0;
    case kavelin::CommandLine::Action::kVersion: kavelin::ShowConsoleText(kavelin::VersionText(), false); return 0;
    case kavelin::CommandLine::Action::kRefused:
      kavelin::ShowConsoleText(commandLine.refusal, true);
      return static_cast<int>(kavelin::RunStatus::kUsage);
    case kavelin::CommandLine::Action::kRun: break;
  }

  // From here on, every wait on a share (the server's files, a settings file
  // or a log file there) ends by this moment.
  const kavelin::Deadline deadline(std::chrono::seconds(commandLine.timeoutSeconds));
  // Without a window the lines are all there is: on Windows they go to the
  // console the program was started from.
  const bool windowless = commandLine.dryRun || commandLine.noWindow || !kavelin::CanShowWindows();
  if (!windowless) kavelin::ForgoAutolaunchedSessionBus();
  std::ostream& output = windowless ? kavelin::ConsoleOutput() : std::cout;
  kavelin::StreamTranscript transcript({&output});
  // The lines of trouble, for the system's log: the run's, and a log file lost.
  kavelin::TroubleRecord trouble;
  kavelin::StartLog log(commandLine.logFile, deadline, transcript, output, trouble);
  Start start{
      commandLine, deadline, output, transcript, trouble, log, kavelin::ExpandEnvironment(commandLine.settingsFile)};
  // Ended from outside in the middle of the run. Before any thread starts,
  // so that all leave the signals to the watcher.
  kavelin::WatchAbortSignals([&start](const std::string& signal) {
    EndEarly(start, kavelin::RunStatus::kDoneWithTrouble, "das Programm wurde beendet (" + signal + ")", false);
  });
  std::unique_ptr<kavelin::FileSystem> fs = kavelin::MakeRealFileSystem(deadline);
  return windowless ? RunWithoutWindow(start, *fs) : RunWithWindow(start, *fs, argc, argv);
}
