#include <QApplication>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "platform/abort_signals.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/log_file.h"
#include "platform/paths.h"
#include "platform/safe_copy.h"
#include "run/command_line.h"
#include "run/dry_run.h"
#include "run/transcript.h"
#include "run/unattended.h"
#include "run/update_run.h"
#include "settings/expand_environment.h"
#include "windows/run_in_window.h"
#include "windows/started_run.h"

namespace {

// The first line of a start in the log file: when, who, where.
std::string StartLine() {
  char when[64] = "?";
  const std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
  return "--- " + kavelin::VersionText() + ", " + when + ", Benutzer " + kavelin::UserName() + " auf " +
         kavelin::MachineName() + " ---";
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
    case kavelin::CommandLine::Action::kHelp: kavelin::ShowConsoleText(kavelin::HelpText(), false); return 0;
    case kavelin::CommandLine::Action::kVersion: kavelin::ShowConsoleText(kavelin::VersionText(), false); return 0;
    case kavelin::CommandLine::Action::kRefused:
      kavelin::ShowConsoleText(commandLine.refusal, true);
      return static_cast<int>(kavelin::RunStatus::kUsage);
    case kavelin::CommandLine::Action::kRun: break;
  }

  // Without a window the lines are all there is: on Windows they go to the
  // console the program was started from.
  const bool windowless = commandLine.dryRun || commandLine.noWindow || !kavelin::CanShowWindows();
  kavelin::StreamTranscript transcript({windowless ? &kavelin::ConsoleOutput() : &std::cout});
  std::unique_ptr<std::ostream> logFile;
  if (!commandLine.logFile.empty()) {
    if (kavelin::Outcome opened = kavelin::OpenLogFile(commandLine.logFile, &logFile)) {
      *logFile << StartLine() << '\n' << std::flush;
      transcript.Add(logFile.get());
    } else {
      // The run goes on; the administrator learns of it where the output goes.
      const std::string problem =
          "Die Protokolldatei " + commandLine.logFile + " kann nicht geöffnet werden: " + opened.reason + ".";
      std::cerr << problem << std::endl;
      transcript.Line(problem);
    }
  }
  // Ended from outside in the middle of the run: said where the output goes,
  // no temporary file left, the target and its backup as they were.
  kavelin::WatchAbortSignals([&transcript](const std::string& signal) {
    kavelin::AbandonCopiesInProgress();
    transcript.Close("Abbruch: das Programm wurde beendet (" + signal + "), bevor der Lauf zu Ende war.");
    std::_Exit(static_cast<int>(kavelin::RunStatus::kDoneWithTrouble));
  });
  std::unique_ptr<kavelin::FileSystem> fs = kavelin::MakeRealFileSystem();
  const std::string settingsFile = kavelin::ExpandEnvironment(commandLine.settingsFile);
  if (windowless) {
    kavelin::UnattendedWindow window;
    kavelin::UnattendedBoxes boxes;
    kavelin::RunContext context{
        *fs, window, boxes, kavelin::ApplicationDirectory(), kavelin::SystemFallbackDirectories(), &transcript};
    context.settingsFile = settingsFile;
    context.serverPatience = std::chrono::seconds(commandLine.timeoutSeconds);
    if (commandLine.dryRun) return static_cast<int>(kavelin::DryRun(context));
    if (!commandLine.noWindow) {
      transcript.Line(
          "Kein Fenster möglich (keine Anzeige): der Lauf geht ohne Fenster, Rückfragen werden mit "
          "Nein beantwortet.");
    }
    return static_cast<int>(kavelin::RunUpdate(context));
  }
  // The run's file work goes on while the toolkit starts and the window is
  // built; the window shows what it did as soon as it is there.
  StartedRun run(*fs, kavelin::ApplicationDirectory(), kavelin::SystemFallbackDirectories(), &transcript, settingsFile,
                 std::chrono::seconds(commandLine.timeoutSeconds));
  QApplication app(argc, argv);
  const WindowedEnd end = RunInWindow(run);
  if (end.abandoned) {
    // The run may wait on the share for minutes yet, and there is nothing
    // more to show: the program ends now, without a temporary file left. The
    // transcript was closed with the reason.
    kavelin::AbandonCopiesInProgress();
    std::_Exit(static_cast<int>(end.status));
  }
  // The run's status, however the window was closed afterwards.
  return static_cast<int>(end.status);
}
