#include "run/update_run.h"

#include "filefacts/probes.h"
#include "filefacts/stamp.h"
#include "run/housekeeping.h"
#include "run/run_log.h"
#include "settings/readfile.h"
#include "settings/settings_file.h"

namespace kavelin {
namespace {

// Says which side of a copy failed: a server that cannot be reached is a
// read failure on the server's file, never a write error on the local disk.
void ReportCopyFailure(RunLog& log, const std::string& from, const std::string& to, const Outcome& copied) {
  if (copied) return;
  if (copied.atSource) {
    log.Trouble("Fehler beim Lesen von \"" + from + "\": " + copied.reason);
  } else {
    log.Trouble("Fehler beim Schreiben von \"" + to + "\": " + copied.reason);
  }
}

// Creates a missing local file: logs `line` before the copy, a failure after it.
void LogThenCreate(const RunContext& context, RunLog& log, const std::string& line, const std::string& from,
                   const std::string& to) {
  log.Line(line);
  ReportCopyFailure(log, from, to, context.fs.CopyFile(from, to, true, false));
}

// Replaces a local file, keeping the old one as its backup; then logs `line`
// and a failure of the copy.
void ReplaceThenLog(const RunContext& context, RunLog& log, const std::string& line, const std::string& from,
                    const std::string& to) {
  Outcome copied = context.fs.CopyFile(from, to, false, true);
  log.Line(line);
  ReportCopyFailure(log, from, to, copied);
}

// Replaces the local file of a pair when the server's copy was written later.
// A pair with a side that cannot be read is not compared at all.
void RefreshPair(const RunContext& context, RunLog& log, const std::string& title, const std::string& server,
                 const std::string& local, const std::string& updatedLine) {
  const FileTimes times = ShowFileTimes(context.fs, server, local);
  const std::string serverStamp = StampText(times.server), localStamp = StampText(times.local);
  context.window.ShowStamps(serverStamp, localStamp);
  log.Line(title);
  log.Line(serverStamp + "  " + localStamp);
  if (times.ServerReplacesLocal(context.now)) ReplaceThenLog(context, log, updatedLine, server, local);
  log.ListDown();
}

RunStatus StopForSettings(RunLog& log, const std::string& text) {
  log.Line(text);
  log.Line("Abbruch: es wurde nichts kopiert.");
  log.ListDown();
  log.Ask(text, kStyleExclamation);
  log.Flush();
  return RunStatus::kStopped;
}

// Reports a server file that is not there, with its path, so that a typo in
// kavelin.ini can be found.
bool CheckServerFile(const RunContext& context, RunLog& log, const std::string& path, const std::string& line) {
  if (FileExists(context.fs, path)) return true;
  log.Trouble(line);
  log.Line(path);
  return false;
}

// A local line that names the server file of another line: its copy would
// overwrite the server's master. Found as files, not as texts, so that
// another spelling or a link is caught too. A pair whose two lines name one
// file is left alone (a workstation that is its own file server).
std::string CrossWiring(FileSystem& fs, const Settings& settings, const bool serverExists[3]) {
  struct Line {
    int number;
    const std::string* path;
    const char* what;
  };
  const Line servers[] = {{1, &settings.serverSup, "die config.sup auf dem Server"},
                          {2, &settings.serverPro, "die config.pro auf dem Server"},
                          {3, &settings.serverHome, "die config.pro(home) auf dem Server"}};
  const Line locals[] = {{4, &settings.localSup, "die lokale config.sup"},
                         {5, &settings.localPro, "die lokale config.pro"},
                         {6, &settings.localHome, "die lokale config.pro(home)"}};
  PathFacts serverFacts[3], localFacts[3];
  for (int i = 0; i < 3; ++i) {
    if (!fs.Inspect(*locals[i].path, &localFacts[i])) localFacts[i] = PathFacts{};
    // A server file known to be missing costs no further round trip.
    if (!serverExists[i] || !fs.Inspect(*servers[i].path, &serverFacts[i])) serverFacts[i] = PathFacts{};
  }
  for (int l = 0; l < 3; ++l) {
    for (int s = 0; s < 3; ++s) {
      const PathFacts &local = localFacts[l], &server = serverFacts[s];
      // Only files that look alike can be one.
      if (s == l || local.kind != PathKind::kPlainFile || server.kind != PathKind::kPlainFile ||
          local.size != server.size || local.lastWrite != server.lastWrite) {
        continue;
      }
      bool same = false;
      if (fs.SameFile(*locals[l].path, *servers[s].path, &same) && same) {
        return "Zeile " + std::to_string(locals[l].number) + " (" + locals[l].what +
               ") nennt dieselbe Datei wie Zeile " + std::to_string(servers[s].number) + " (" + servers[s].what + ").";
      }
    }
  }
  return std::string();
}

}  // namespace

RunStatus RunUpdate(const RunContext& context) {
  FileSystem& fs = context.fs;
  RunWindow& window = context.window;
  RunLog log(context);

  window.SetProgressWidth(10);
  window.ShowModeless();

  const std::string settingsPath = SettingsPath(context.applicationDirectory);
  bool created = false;
  PathFacts settingsFacts;
  const bool looked = static_cast<bool>(fs.Inspect(settingsPath, &settingsFacts));
  // A FIFO would hang the start, a device would never end: only a plain file
  // (or a link to one) is read.
  if (looked && settingsFacts.kind != PathKind::kPlainFile && settingsFacts.kind != PathKind::kMissing) {
    return StopForSettings(log, "Die Einstellungsdatei " + settingsPath +
                                    " kann nicht gelesen werden: " + "sie ist keine gewöhnliche Datei");
  }
  if (looked && settingsFacts.kind == PathKind::kMissing) {
    if (Outcome made = fs.CreateEmptyFile(settingsPath); !made) {
      return StopForSettings(log,
                             "Die Einstellungsdatei " + settingsPath + " kann nicht angelegt werden: " + made.reason);
    }
    created = true;
  }
  Settings settings;
  SettingsGaps gaps;
  try {
    settings = ReadSettings(settingsPath, fs, &gaps);
  } catch (const SettingsError& error) {
    return StopForSettings(log,
                           "Die Einstellungsdatei " + error.Path() + " kann nicht gelesen werden: " + error.Reason());
  }
  // A line too few would shift every value after it: config.sup written over
  // a config.pro. Nothing is touched until all six files are named.
  if (created && gaps.missing.size() == 8) {
    return StopForSettings(log, "Die Einstellungsdatei " + settingsPath +
                                    " wurde leer angelegt; sie braucht ihre acht Zeilen (siehe INFO).");
  }
  if (gaps.Any()) {
    return StopForSettings(log, "Die Einstellungsdatei " + settingsPath + " ist unvollständig: " + gaps.Describe() +
                                    " Sie braucht acht Zeilen (siehe INFO).");
  }

  // One look at each server file for the whole run: on a share behind a slow
  // network every further look would be another round trip. The run then
  // also sees one version of each, whatever happens to it meanwhile.
  const KeptOpen serverFiles(fs, {&settings.serverSup, &settings.serverPro, &settings.serverHome});
  const bool serverExists[3] = {
      CheckServerFile(context, log, settings.serverSup, "Datei config.sup auf Server nicht vorhanden "),
      CheckServerFile(context, log, settings.serverPro, "Datei config.pro auf Server nicht vorhanden "),
      CheckServerFile(context, log, settings.serverHome, "Datei config.pro(home) auf Server nicht vorhanden ")};
  log.ListDown();
  // Before anything is copied.
  if (const std::string wiring = CrossWiring(fs, settings, serverExists); !wiring.empty()) {
    return StopForSettings(log, "Die Einstellungsdatei " + settingsPath + " ist falsch eingerichtet: " + wiring);
  }

  if (!FileExists(fs, settings.localPro)) {
    LogThenCreate(context, log, "Datei config.pro wird angelegt ", settings.serverPro, settings.localPro);
  }
  if (!FileExists(fs, settings.localHome)) {
    LogThenCreate(context, log, "Datei config.pro(home) wird angelegt ", settings.serverHome, settings.localHome);
  }
  log.ListDown();

  ReplaceThenLog(context, log, "config.sup schreiben...", settings.serverSup, settings.localSup);
  log.ListDown();

  RefreshPair(context, log, "config.pro:", settings.serverPro, settings.localPro, "config.pro wird aktualisiert...");
  RefreshPair(context, log, "config.pro (3d\\home):", settings.serverHome, settings.localHome,
              "config.pro(home) wird aktualisiert...");

  KeepWorkingDirectory(PlotDirectoryKind(context.fallbacks.plot), settings.plotDir, context, log);
  KeepWorkingDirectory(TrailDirectoryKind(context.fallbacks.trail), settings.trailDir, context, log);

  window.StartTimers(1700, 15);
  window.SetStatus("ok");
  log.Line("ok.");
  log.ListDown();
  log.Flush();
  return log.Troubled() ? RunStatus::kDoneWithTrouble : RunStatus::kDone;
}

}  // namespace kavelin
