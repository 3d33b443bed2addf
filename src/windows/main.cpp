#include <QApplication>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <mutex>

#include "copy/file_system.h"
#include "copy/safe_copy.h"
#include "platform/abort_signals.h"
#include "platform/console.h"
#include "platform/deadline.h"
#include "platform/environment.h"
#include "platform/event_log.h"
#include "platform/log_file.h"
#include "platform/paths.h"
#include "run/command_line.h"
#include "run/cross_wiring.h"
#include "run/dry_run.h"
#include "run/housekeeping.h"
#include "run/one_line.h"
#include "run/run_log.h"
#include "run/transcript.h"
#include "run/trouble_record.h"
#include "run/unattended.h"
#include "run/update_run.h"
#include "settings/expand_environment.h"
#include "settings/settings_file.h"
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

// What each line of the log file begins with: the machine and a number of
// this start's, so that the lines of starts sharing one file can be told
// apart (the start's first line gives its time and user).
std::string LogTag() {
  // The process and the clock's finest unit, mixed, so that starts moments
  // apart (their process numbers one apart) do not share a number.
  const auto nanoseconds = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  std::uint64_t mixed = (static_cast<std::uint64_t>(kavelin::ProcessNumber()) * 0x9E3779B97F4A7C15ULL) ^ nanoseconds;
  mixed ^= mixed >> 29;
  mixed *= 0xBF58476D1CE4E5B9ULL;
  mixed ^= mixed >> 32;
  char number[8];
  std::snprintf(number, sizeof number, "%04x", static_cast<unsigned>(mixed & 0xFFFFu));
  return "[" + kavelin::MachineName() + " " + number + "] ";
}

// A start's end in the system's event log, where an administrator sees
// every workstation's trouble: a start with trouble always (a warning for
// status 1, an error for 2), one without only with --event-log=all. The text
// says who, where and how it ended, then each line of trouble; `last` is a
// cut's line, which the run did not tell itself.
void TellEventLog(kavelin::RunStatus status, const kavelin::TroubleRecord& trouble, bool all,
                  const std::string& last = {}) {
  // A good start whose log file is lost is told too: the administrator would
  // otherwise look there in vain.
  const bool logLost = status == kavelin::RunStatus::kDone && !trouble.Lines().empty();
  if (status == kavelin::RunStatus::kDone && !all && !logLost) return;
  const kavelin::EventKind kind = logLost                                          ? kavelin::EventKind::kWarning
                                  : status == kavelin::RunStatus::kDone            ? kavelin::EventKind::kInformation
                                  : status == kavelin::RunStatus::kDoneWithTrouble ? kavelin::EventKind::kWarning
                                                                                   : kavelin::EventKind::kError;
  std::string text = kavelin::VersionText() + " auf " + kavelin::MachineName() + ", Benutzer " + kavelin::UserName() +
                     ": Rückgabewert " + std::to_string(static_cast<int>(status)) + ".";
  for (const std::string& line : trouble.Lines()) text += "\n" + line;
  if (!last.empty()) text += "\n" + last;
  // Where the output goes, for the administrator who would look there.
  if (!kavelin::WriteEvent(kind, text))
    std::cerr << "Der Eintrag im " << kavelin::kEventLogName << " wurde nicht angenommen." << std::endl;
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
  // %COMPUTERNAME% and the like, as in --ini=: one log file a machine.
  const std::string logPath = kavelin::ExpandEnvironment(commandLine.logFile);
  std::unique_ptr<kavelin::LogFile> logFile;
  std::mutex logMutex;  // the end may come from the watcher of signals
  // The lines of trouble, for the event log: the run's, and a log file lost.
  kavelin::TroubleRecord trouble;
  // The log file's last lines, before the program ends: a log that did not
  // take them (on a share that stopped answering) is given up, and that is
  // said where the output goes.
  const auto endLog = [&] {
    std::lock_guard<std::mutex> lock(logMutex);
    std::string why;
    if (!logFile || logFile->Finish(&why)) return;
    const std::string problem = kavelin::OneLine("Die Protokolldatei " + logPath + " " + why + ".");
    std::cerr << problem << std::endl;
    output << problem << std::endl;
    trouble.Add(problem);
  };
  // Ended from outside in the middle of the run: said where the output goes,
  // no temporary file left, the target and its backup as they were. Before
  // any thread starts, so that all leave the signals to the watcher.
  kavelin::WatchAbortSignals([&transcript, &endLog, &trouble, &commandLine](const std::string& signal) {
    // What a commit in flight, or the emptying of a directory, had done so
    // far, before the reason.
    for (const std::string& line : kavelin::AbandonCopiesInProgress()) transcript.Line(line);
    if (const std::string deleting = kavelin::DeletingCut(); !deleting.empty()) transcript.Line(deleting);
    const std::string cut = kavelin::EndedEarlyLine("das Programm wurde beendet (" + signal + ")");
    transcript.Close(cut);
    endLog();
    if (!commandLine.dryRun) TellEventLog(kavelin::RunStatus::kDoneWithTrouble, trouble, commandLine.eventLogAll, cut);
    std::_Exit(static_cast<int>(kavelin::RunStatus::kDoneWithTrouble));
  });
  std::unique_ptr<kavelin::FileSystem> fs = kavelin::MakeRealFileSystem(deadline);
  const std::string settingsFile = kavelin::ExpandEnvironment(commandLine.settingsFile);
  // The log is opened once the lines are known, so that it is never one of
  // their files (its lines appended to a config.pro, or to the server's
  // master that every workstation copies): the lines until then are kept
  // for it.
  bool logTried = false;
  const auto openLog = [&] {
    std::lock_guard<std::mutex> lock(logMutex);
    if (logPath.empty() || logTried) return;
    logTried = true;
    if (kavelin::Outcome opened = kavelin::LogFile::Open(logPath, deadline, &logFile, LogTag())) {
      *logFile << StartLine() << '\n' << std::flush;
      transcript.AddWithKeptLines(logFile.get());
    } else {
      // The run goes on; the administrator learns of it where the output goes.
      const std::string problem =
          kavelin::OneLine("Die Protokolldatei " + logPath + " kann nicht geöffnet werden: " + opened.reason + ".");
      std::cerr << problem << std::endl;
      transcript.Line(problem);
      trouble.Add(problem);
    }
  };
  const auto logRefusal = [&](const std::string& named) {
    return "Die Protokolldatei " + logPath + " (--log=) ist dieselbe Datei wie " + named +
           "; sie wird nicht beschrieben, und es wird nichts kopiert.";
  };
  bool logRefused = false;
  const auto settingsRead = [&](const kavelin::Settings& settings, const std::string& settingsPath) -> std::string {
    if (logPath.empty()) return {};
    if (const std::string named = kavelin::FileNamedBy(*fs, settings, settingsPath, logPath); !named.empty()) {
      logRefused = true;
      return logRefusal(named);
    }
    openLog();
    return {};
  };
  // A run that stopped before its lines were known: the log, unless it is
  // the settings file itself.
  const auto openLogAfterAStop = [&] {
    if (logPath.empty() || logRefused) return;
    const std::string settingsPath =
        settingsFile.empty() ? kavelin::SettingsPath(kavelin::ApplicationDirectory()) : settingsFile;
    bool same = false;
    if (fs->SameFile(logPath, settingsPath, &same) && same) {
      const std::string problem = kavelin::OneLine(logRefusal("die Einstellungsdatei"));
      std::cerr << problem << std::endl;
      output << problem << std::endl;
      return;
    }
    openLog();
  };
  if (!logPath.empty()) transcript.KeepLines();
  if (windowless) {
    kavelin::UnattendedWindow window;
    kavelin::UnattendedBoxes boxes;
    kavelin::RunContext context{
        *fs, window, boxes, {kavelin::ApplicationDirectory(), kavelin::SystemFallbackDirectories(), &transcript}};
    context.settingsFile = settingsFile;
    context.deadline = deadline;
    context.trouble = &trouble;
    context.linesHelp = "siehe kavelin --help";
    context.settingsRead = settingsRead;
    if (!commandLine.noWindow && !commandLine.dryRun) {
      transcript.Line(
          "Kein Fenster möglich (keine Anzeige): der Lauf geht ohne Fenster, Rückfragen werden mit "
          "Nein beantwortet.");
    }
    const kavelin::RunStatus status = commandLine.dryRun ? kavelin::DryRun(context) : kavelin::RunUpdate(context);
    openLogAfterAStop();
    endLog();
    // A dry run changes nothing and tells only its reader.
    if (!commandLine.dryRun) TellEventLog(status, trouble, commandLine.eventLogAll);
    return static_cast<int>(status);
  }
  // The run's file work goes on while the toolkit starts and the window is
  // built; the window shows what it did as soon as it is there.
  StartedRun run(*fs, kavelin::ApplicationDirectory(), kavelin::SystemFallbackDirectories(), &transcript, settingsFile,
                 deadline, &trouble, settingsRead);
  QApplication app(argc, argv);
  const WindowedEnd end = RunInWindow(run, commandLine.troubleCloseSeconds);
  if (end.abandoned) {
    // The run may wait on the share for minutes yet, and there is nothing
    // more to show: the program ends now, without a temporary file left. The
    // transcript was closed with the reason, after what a commit in flight
    // had done so far, which the event log is told too.
    std::string done;
    for (const std::string& line : kavelin::AbandonCopiesInProgress()) done += kavelin::OneLine(line) + "\n";
    endLog();
    TellEventLog(end.status, trouble, commandLine.eventLogAll, done + kavelin::EndedEarlyLine(kavelin::kWindowClosed));
    std::_Exit(static_cast<int>(end.status));
  }
  openLogAfterAStop();
  endLog();
  TellEventLog(end.status, trouble, commandLine.eventLogAll);
  // The run's status, however the window was closed afterwards.
  return static_cast<int>(end.status);
}
