#include "run/update_run.h"

#include "filefacts/probes.h"
#include "filefacts/stamp.h"
#include "run/housekeeping.h"
#include "settings/readfile.h"
#include "settings/settings_file.h"

namespace kavelin {
namespace {

class Log {
 public:
  explicit Log(RunWindow& window) : window_(window) {}
  void operator()(const std::string& text) { window_.AddLogLine(text); }
  void Down() { window_.ListDown(); }

 private:
  RunWindow& window_;
};

void ReportCopyFailure(Log& log, const std::string& target, const Outcome& copied) {
  if (!copied) log("Fehler beim Schreiben von \"" + target + "\": " + copied.reason);
}

// Logs `line` before the copy, and a failure of the copy after it.
void LogThenCopy(FileSystem& fs, Log& log, const std::string& line, const std::string& from,
                 const std::string& to, bool failIfExists) {
  log(line);
  ReportCopyFailure(log, to, fs.CopyFile(from, to, failIfExists));
}

// Copies, then logs `line` and a failure of the copy.
void CopyThenLog(FileSystem& fs, Log& log, const std::string& line, const std::string& from,
                 const std::string& to, bool failIfExists) {
  Outcome copied = fs.CopyFile(from, to, failIfExists);
  log(line);
  ReportCopyFailure(log, to, copied);
}

// Replaces the local file of a pair when the server's copy was written later.
// A pair with a side that cannot be read is not compared at all.
void RefreshPair(const RunContext& context, Log& log, const std::string& title, const std::string& server,
                 const std::string& local, const std::string& updatedLine) {
  const FileTimes times = ShowFileTimes(context.fs, server, local);
  const std::string serverStamp = StampText(times.server), localStamp = StampText(times.local);
  context.window.ShowStamps(serverStamp, localStamp);
  log(title);
  log(serverStamp + "  " + localStamp);
  if (times.ServerIsNewer()) {
    CopyThenLog(context.fs, log, updatedLine, server, local, false);
  }
  log.Down();
}

bool StopForSettings(const RunContext& context, Log& log, const std::string& text) {
  log(text);
  log("Abbruch: es wurde nichts kopiert.");
  log.Down();
  context.boxes.MsgBox(text, kStyleExclamation);
  return false;
}

}  // namespace

bool RunUpdate(const RunContext& context) {
  FileSystem& fs = context.fs;
  RunWindow& window = context.window;
  Log log(window);

  window.SetProgressWidth(10);
  window.ShowModeless();

  const std::string settingsPath = SettingsPath(context.applicationDirectory);
  if (!FileExists(fs, settingsPath)) {
    if (Outcome created = fs.CreateEmptyFile(settingsPath); !created) {
      return StopForSettings(context, log,
                             "Die Einstellungsdatei " + settingsPath +
                                 " kann nicht angelegt werden: " + created.reason);
    }
  }
  Settings settings;
  try {
    settings = ReadSettings(settingsPath, fs);
  } catch (const SettingsError& error) {
    return StopForSettings(context, log,
                           "Die Einstellungsdatei " + error.Path() +
                               " kann nicht gelesen werden: " + error.Reason());
  }

  if (!FileExists(fs, settings.serverSup)) log("Datei config.sup auf Server nicht vorhanden ");
  if (!FileExists(fs, settings.serverPro)) log("Datei config.pro auf Server nicht vorhanden ");
  if (!FileExists(fs, settings.serverHome)) log("Datei config.pro(home) auf Server nicht vorhanden ");
  log.Down();

  if (!FileExists(fs, settings.localPro)) {
    LogThenCopy(fs, log, "Datei config.pro wird angelegt ", settings.serverPro, settings.localPro, true);
  }
  if (!FileExists(fs, settings.localHome)) {
    LogThenCopy(fs, log, "Datei config.pro(home) wird angelegt ", settings.serverHome, settings.localHome,
                true);
  }
  log.Down();

  CopyThenLog(fs, log, "config.sup schreiben...", settings.serverSup, settings.localSup, false);
  log.Down();

  RefreshPair(context, log, "config.pro:", settings.serverPro, settings.localPro,
              "config.pro wird aktualisiert...");
  RefreshPair(context, log, "config.pro (3d\\home):", settings.serverHome, settings.localHome,
              "config.pro(home) wird aktualisiert...");

  KeepWorkingDirectory(PlotRow(context.fallbacks.plot), settings.plotDir, context);
  KeepWorkingDirectory(TrailRow(context.fallbacks.trail), settings.trailDir, context);

  window.StartTimers(1700, 15);
  window.SetStatus("ok");
  log("ok.");
  log.Down();
  return true;
}

}  // namespace kavelin
