#include "windows/windowed_start.h"

#include <QApplication>

#include "platform/environment.h"
#include "platform/paths.h"
#include "run/fallback_directories.h"
#include "run/run_log.h"
#include "windows/run_in_window.h"
#include "windows/started_run.h"

int RunWithWindow(kavelin::Start& start, kavelin::FileSystem& fs, int argc, char* argv[]) {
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
  if (end.abandoned) kavelin::EndEarly(start, end.status, kavelin::kWindowClosed, true);
  // The run's status, however the window was closed afterwards.
  return kavelin::Ended(start, fs, end.status);
}
