#include "run/update_run.h"

#include <optional>
#include <vector>

#include "filefacts/probes.h"
#include "filefacts/stamp.h"
#include "platform/copy_calls.h"
#include "platform/paths.h"
#include "run/cross_wiring.h"
#include "run/housekeeping.h"
#include "run/run_log.h"
#include "run/settings_stops.h"
#include "run/silent_server.h"
#include "settings/readfile.h"
#include "settings/settings_file.h"

namespace kavelin {
namespace {

// Whether the mount table (Windows: the drive's type) puts `path` on a disk
// of this machine: told without a look at the path, which may lie on a share
// that answers slowly.
bool OnADisk(const std::string& path) {
  std::string root;
  return LocalDiskRoot(path, &root);
}

// While it lives, the window may say that the run waits for the share that
// holds `path`; of a copy's two paths, the one that lies on a share (the
// target on a home share, where the server's file lies on this machine's
// disk).
class WaitingOn {
 public:
  WaitingOn(RunWindow& window, const std::string& path, const std::string& other = {}) : window_(window) {
    window_.ShowWaiting(ShareOf(!other.empty() && OnADisk(path) && !OnADisk(other) ? other : path));
  }
  ~WaitingOn() { window_.ShowWaiting(""); }
  WaitingOn(const WaitingOn&) = delete;
  WaitingOn& operator=(const WaitingOn&) = delete;

 private:
  RunWindow& window_;
};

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
  const WaitingOn waiting(context.window, from, to);
  ReportCopyFailure(log, from, to, context.fs.CopyFile(from, to, CopyMode::kCreateOnly));
}

// Replaces a local file, keeping the old one as its backup; then logs `line`
// and a failure of the copy.
void ReplaceThenLog(const RunContext& context, RunLog& log, const std::string& line, const std::string& from,
                    const std::string& to) {
  Outcome copied = [&] {
    const WaitingOn waiting(context.window, from, to);
    return context.fs.CopyFile(from, to, CopyMode::kReplaceKeepingBackup);
  }();
  log.Line(line);
  ReportCopyFailure(log, from, to, copied);
}

// Replaces the local file of a pair when the server's copy was written later.
// A pair with a side that cannot be read is not compared at all; a local
// file that is there but cannot be read (held by another program, no right
// to it) is told with the reason. `usable` is false for a local path that
// was found to be no file and told already.
void RefreshPair(const RunContext& context, RunLog& log, const std::string& title, const std::string& server,
                 const std::string& local, const std::string& updatedLine, bool usable) {
  const FileTimes times = ShowFileTimes(context.fs, server, local);
  const std::string serverStamp = StampText(times.server), localStamp = StampText(times.local);
  context.window.ShowStamps(serverStamp, localStamp);
  log.Line(title);
  log.Line(serverStamp + "  " + localStamp);
  if (usable && !times.localRead && !times.localRead.notFound) {
    log.Trouble("Fehler beim Lesen von \"" + local + "\": " + times.localRead.reason);
  }
  const char* replaceReason = times.ReplaceReason(context.now);
  if (context.why && usable && times.server && times.local) {
    context.why(replaceReason ? std::string("  ein Start ersetzt sie: ") + replaceReason + "."
                : *times.server == *times.local
                    ? std::string("  ein Start lässt sie: sie ist auf dem Stand.")
                    : std::string("  ein Start lässt sie: sie ist neuer als die auf dem Server."));
  }
  if (usable && replaceReason) ReplaceThenLog(context, log, updatedLine, server, local);
  log.ListDown();
}

// The missing folders of a local file, made from the outermost one in: a new
// user's first login (%USERPROFILE%\proe\config.pro), as copy tools and
// file-copy policies do, each told. Nothing is made above a folder that is
// there: a drive or share root that is missing (or anything that cannot be
// told) is left to the copy, whose failure tells it.
void MakeMissingFoldersOf(const RunContext& context, RunLog& log, const std::string& path) {
  std::vector<std::string> missing;
  for (std::string folder = WithoutTrailingSeparator(copy_calls::FolderOf(path)); !folder.empty();) {
    PathFacts facts;
    if (!context.fs.Inspect(folder, &facts) || facts.kind == PathKind::kDirectory) break;
    const std::string parent = WithoutTrailingSeparator(copy_calls::FolderOf(folder));
    if (facts.kind != PathKind::kMissing || parent.empty() || parent == folder) return;
    missing.push_back(folder);
    folder = parent;
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    if (Outcome made = context.fs.MakeDirectory(*folder); !made) {
      log.Trouble("Der Ordner " + *folder + " kann nicht angelegt werden: " + made.reason);
      return;
    }
    log.Line("Ordner " + *folder + " angelegt.");
  }
}

// A local config.pro: created when it is missing. A folder, a FIFO or a
// device in its place is left as it is, told once: false then.
bool CreateWhenMissing(const RunContext& context, RunLog& log, const std::string& line, const std::string& from,
                       const std::string& to) {
  PathFacts facts;
  if (!context.fs.Inspect(to, &facts) || facts.kind == PathKind::kMissing) {
    MakeMissingFoldersOf(context, log, to);
    LogThenCreate(context, log, line, from, to);
    return true;
  }
  if (facts.kind == PathKind::kPlainFile) return true;
  ReportCopyFailure(log, from, to, NotAFile(facts.kind == PathKind::kDirectory));
  return false;
}

// Each of the eight lines as written and as used, for a dry run's reader.
void TellSettingsLines(const RunContext& context, const Settings& settings) {
  const std::string* values[8] = {&settings.serverSup, &settings.serverPro, &settings.serverHome, &settings.localSup,
                                  &settings.localPro,  &settings.localHome, &settings.plotDir,    &settings.trailDir};
  for (std::size_t i = 0; i < 8; ++i) {
    std::string line = "Zeile " + std::to_string(i + 1) + ": " + *values[i];
    if (*values[i] != settings.written[i]) line += "  (in der Datei: " + settings.written[i] + ")";
    context.why(line);
  }
}

// The settings stop: told once in the log (and on standard output), then
// shown in a box.
RunStatus StopForSettings(RunLog& log, const std::string& text) {
  log.Trouble(text);
  log.Trouble("Abbruch: es wurde nichts kopiert.");
  log.WarnOnceMore(text);
  log.Flush();
  return RunStatus::kStopped;
}

// Reports a server file that is not there, with its path, so that a typo in
// kavelin.ini can be found.
bool CheckServerFile(const RunContext& context, RunLog& log, const std::string& path, const std::string& line) {
  if (FileExists(context.fs, path)) return true;
  log.Trouble(line);
  log.Trouble(path);
  // A server that cannot be reached is told apart from a file that is not
  // there: the system's reason follows.
  PathFacts facts;
  if (Outcome looked = context.fs.Inspect(path, &facts); !looked && !looked.notFound) log.Trouble(looked.reason);
  return false;
}

// The settings file, read as one whole version, or the stop that ends the
// start before anything is looked at or touched: its status then.
std::optional<RunStatus> ReadTheSettings(const RunContext& context, RunLog& log, const std::string& settingsPath,
                                         Settings* settings) {
  const bool named = !context.settingsFile.empty();
  bool created = false;
  PathFacts settingsFacts;
  const bool looked = [&] {
    // A server that is down answers not even this first look.
    const WaitingOn waiting(context.window, settingsPath);
    return static_cast<bool>(context.fs.Inspect(settingsPath, &settingsFacts));
  }();
  // A FIFO would hang the start, a device would never end: only a plain file
  // (or a link to one) is read.
  if (looked && settingsFacts.kind != PathKind::kPlainFile && settingsFacts.kind != PathKind::kMissing) {
    return StopForSettings(log, NotAPlainFileStop(settingsPath));
  }
  if (looked && settingsFacts.kind == PathKind::kMissing && named) {
    return StopForSettings(log, NamedFileMissingStop(settingsPath));
  }
  if (looked && settingsFacts.kind == PathKind::kMissing) {
    if (Outcome made = context.fs.CreateEmptyFile(settingsPath); !made) {
      return StopForSettings(log,
                             "Die Einstellungsdatei " + settingsPath + " kann nicht angelegt werden: " + made.reason);
    }
    created = true;
  }
  SettingsGaps gaps;
  try {
    const WaitingOn waiting(context.window, settingsPath);
    *settings = ReadSettings(settingsPath, context.fs, &gaps, {}, context.deadline);
  } catch (const SettingsError& error) {
    return StopForSettings(log, UnreadableStop(error, context.deadline.Patience()));
  }
  // The lines as far as they go are known now: a log file that is one of
  // their files is refused before a line of it is written.
  if (context.settingsRead) {
    if (const std::string refused = context.settingsRead(*settings, settingsPath); !refused.empty()) {
      StopForSettings(log, refused);
      return RunStatus::kUsage;
    }
  }
  // A line too few would shift every value after it: config.sup written over
  // a config.pro. Nothing is touched until all six files are named.
  if (created && gaps.missing.size() == 8) {
    return StopForSettings(log, CreatedEmptyStop(settingsPath, context.linesHelp));
  }
  if (context.why) TellSettingsLines(context, *settings);
  if (gaps.Any()) {
    return StopForSettings(log, IncompleteStop(settingsPath, gaps, context.linesHelp));
  }
  return std::nullopt;
}

}  // namespace

RunStatus RunUpdate(const RunContext& context) {
  FileSystem& fs = context.fs;
  RunWindow& window = context.window;
  RunLog log(context);

  window.SetProgressWidth(10);
  window.ShowModeless();

  const std::string settingsPath = SettingsFileOf(context);
  Settings settings;
  if (const std::optional<RunStatus> stop = ReadTheSettings(context, log, settingsPath, &settings)) return *stop;

  // One look at each server file for the whole run, side by side where they
  // lie on a share: there every look is a round trip, and these overlap.
  // The run then also sees one version of each, whatever happens to
  // it meanwhile. config.sup's bytes are always wanted (a start writes it
  // unless it has them already); a config.pro's only when its local copy
  // looks otherwise.
  std::optional<WaitingOn> waiting(std::in_place, window, settings.serverSup);
  KeptOpen serverFiles(fs,
                       {{settings.serverSup, settings.localSup, true},
                        {settings.serverPro, settings.localPro},
                        {settings.serverHome, settings.localHome}},
                       context.deadline);
  waiting.reset();
  for (const std::string& silent : serverFiles.Silent()) {
    log.Trouble(SilentServerLine(silent, context.deadline.Patience()));
  }
  const bool serverExists[3] = {
      CheckServerFile(context, log, settings.serverSup, "Datei config.sup auf Server nicht vorhanden "),
      CheckServerFile(context, log, settings.serverPro, "Datei config.pro auf Server nicht vorhanden "),
      CheckServerFile(context, log, settings.serverHome, "Datei config.pro(home) auf Server nicht vorhanden ")};
  log.ListDown();
  // Before anything is copied.
  if (const std::string wiring = CrossWiring(fs, settings, serverExists, settingsPath); !wiring.empty()) {
    return StopForSettings(log, CrossWiredStop(settingsPath, wiring));
  }

  const bool proUsable =
      CreateWhenMissing(context, log, "Datei config.pro wird angelegt ", settings.serverPro, settings.localPro);
  const bool homeUsable =
      CreateWhenMissing(context, log, "Datei config.pro(home) wird angelegt ", settings.serverHome, settings.localHome);
  log.ListDown();

  if (PathFacts sup; context.fs.Inspect(settings.localSup, &sup) && sup.kind == PathKind::kMissing) {
    MakeMissingFoldersOf(context, log, settings.localSup);
  }
  ReplaceThenLog(context, log, "config.sup schreiben...", settings.serverSup, settings.localSup);
  log.ListDown();

  RefreshPair(context, log, "config.pro:", settings.serverPro, settings.localPro, "config.pro wird aktualisiert...",
              proUsable);
  RefreshPair(context, log, "config.pro (3d\\home):", settings.serverHome, settings.localHome,
              "config.pro(home) wird aktualisiert...", homeUsable);
  // Done with the server's files: the housekeeping, whose questions may wait
  // for a long time, has nothing to do with them.
  serverFiles.Close();

  KeepWorkingDirectory(PlotDirectoryKind(context.fallbacks.plot), settings.plotDir, context, log);
  KeepWorkingDirectory(TrailDirectoryKind(context.fallbacks.trail), settings.trailDir, context, log);

  window.StartTimers(1700, 15);
  window.SetStatus("ok");
  // Whoever reads only the last line (a login script's tail, an
  // administrator's grep) must not take a start with trouble for a good one.
  // It is no line of trouble itself: those are above it, amber.
  log.Line(log.Troubled() ? kEndedWithTroubleLine : "ok.");
  log.ListDown();
  log.Flush();
  return log.Troubled() ? RunStatus::kDoneWithTrouble : RunStatus::kDone;
}

}  // namespace kavelin
