#include "run/dry_run.h"

#include <vector>

#include "filefacts/probes.h"
#include "filefacts/stamp.h"
#include "platform/paths.h"
#include "run/cross_wiring.h"
#include "run/housekeeping.h"
#include "run/settings_stops.h"
#include "run/silent_server.h"
#include "settings/readfile.h"
#include "settings/settings_file.h"

namespace kavelin {
namespace {

// Tells the lines; remembers whether a start would meet trouble.
class Report {
 public:
  explicit Report(Transcript* transcript) : transcript_(transcript) {}
  void Line(const std::string& text) const {
    if (transcript_) transcript_->Line(text);
  }
  void Trouble(const std::string& text) {
    Line(text);
    troubled_ = true;
  }
  RunStatus End(RunStatus status) const {
    Line("Ein Start endete voraussichtlich mit Rückgabewert " + std::to_string(static_cast<int>(status)) + ".");
    if (transcript_) transcript_->Flush();
    return status;
  }
  RunStatus Status() const { return troubled_ ? RunStatus::kDoneWithTrouble : RunStatus::kDone; }

 private:
  Transcript* transcript_;
  bool troubled_ = false;
};

// What keeps a server file from being copied: empty when it can be read.
std::string ServerProblem(FileSystem& fs, const std::string& path) {
  PathFacts facts;
  if (Outcome looked = fs.Inspect(path, &facts); !looked) return "kann nicht gelesen werden: " + looked.reason;
  if (facts.kind == PathKind::kMissing) return "ist nicht vorhanden";
  if (facts.kind != PathKind::kPlainFile) return "ist keine Datei";
  FileTime written;
  std::uint64_t size = 0;
  if (Outcome read = fs.ReadLastWriteTime(path, &written, &size); !read) {
    return "kann nicht gelesen werden: " + read.reason;
  }
  return std::string();
}

// Whether the server's and the local file, both of `size` bytes, hold the
// same bytes; the server's is waited for no longer than the deadline. Fails
// when the server's cannot be read, as a start's copy would.
Outcome SameBytes(FileSystem& fs, const std::string& server, const std::string& local, std::uint64_t size,
                  const Deadline& deadline, bool* same) {
  std::string first, second;
  const std::size_t limit = static_cast<std::size_t>(size) + 1;
  *same = false;
  if (Outcome read = fs.ReadStill(server, limit, deadline, &first); !read) return read;
  *same = fs.ReadStill(local, limit, deadline, &second) && first == second;
  return Outcome::Ok();
}

// What keeps a local file from being written: empty for a file or nothing.
std::string LocalProblem(FileSystem& fs, const std::string& path) {
  PathFacts facts;
  if (!fs.Inspect(path, &facts) || facts.kind == PathKind::kMissing || facts.kind == PathKind::kPlainFile) return {};
  return NotAFile(facts.kind == PathKind::kDirectory).reason;
}

std::string Stamps(const FileTimes& times) {
  return "  Server " + StampText(times.server) + ", lokal " + StampText(times.local);
}

// config.sup: written at every start, unless it has the server's bytes and time.
void TellSup(FileSystem& fs, Report& report, const std::string& server, const std::string& local,
             const Deadline& deadline) {
  const std::string head = "config.sup " + local + ": ";
  if (const std::string problem = ServerProblem(fs, server); !problem.empty()) {
    report.Trouble(head + "ein Start kann sie nicht schreiben, " + server + " " + problem + ".");
    return;
  }
  if (const std::string problem = LocalProblem(fs, local); !problem.empty()) {
    report.Trouble(head + "ein Start schreibt sie nicht, " + local + " " + problem + ".");
    return;
  }
  const FileTimes times = ShowFileTimes(fs, server, local);
  if (!FileExists(fs, local)) {
    report.Line(head + "ein Start legt sie aus " + server + " an.");
    return;
  }
  report.Line(head + "wird mit " + server + " abgeglichen.");
  report.Line(Stamps(times));
  bool sameBytes = false;
  if (times.local && times.serverSize == times.localSize) {
    if (Outcome read = SameBytes(fs, server, local, times.serverSize, deadline, &sameBytes); !read) {
      report.Trouble("  ein Start kann sie nicht schreiben, " + server + " kann nicht gelesen werden: " + read.reason +
                     ".");
      return;
    }
  }
  if (sameBytes && times.server == times.local) {
    report.Line("  ein Start lässt sie, wie sie ist: dieselben Bytes und dieselbe Zeit.");
  } else if (sameBytes) {
    report.Line("  ein Start setzt ihre Zeit auf die der Datei auf dem Server (dieselben Bytes).");
  } else {
    report.Line("  ein Start überschreibt sie; die bisherige bleibt als " + local + ".bak.");
  }
}

// A config.pro: created when missing, replaced when the server's copy is newer.
void TellPro(FileSystem& fs, Report& report, FileTime now, const std::string& title, const std::string& server,
             const std::string& local) {
  const std::string head = title + " " + local + ": ";
  const std::string problem = ServerProblem(fs, server);
  if (const std::string here = LocalProblem(fs, local); !here.empty()) {
    report.Trouble(head + "ein Start lässt sie, wie sie ist, und meldet: " + local + " " + here + ".");
    return;
  }
  if (!FileExists(fs, local)) {
    if (problem.empty()) {
      report.Line(head + "fehlt; ein Start legt sie aus " + server + " an.");
    } else {
      report.Trouble(head + "fehlt; ein Start kann sie nicht anlegen, " + server + " " + problem + ".");
    }
    return;
  }
  const FileTimes times = ShowFileTimes(fs, server, local);
  report.Line(head + "wird mit " + server + " verglichen.");
  report.Line(Stamps(times));
  if (!problem.empty()) {
    report.Trouble("  ein Start vergleicht nicht: " + server + " " + problem + ".");
  } else if (!times.local) {
    report.Trouble("  ein Start vergleicht nicht: die lokale Datei kann nicht gelesen werden.");
  } else if (times.ServerReplacesLocal(now)) {
    const char* why = times.ServerIsNewer() ? "die Datei auf dem Server ist neuer"
                      : *times.server == *times.local
                          ? "beide tragen dieselbe Zeit, aber nicht dieselbe Größe"
                          : "ihre Zeit liegt mehr als einen Tag nach der Uhr dieses Rechners";
    report.Line(std::string("  ein Start ersetzt sie (") + why + "); die bisherige bleibt als " + local + ".bak.");
  } else if (*times.server == *times.local) {
    report.Line("  ein Start lässt sie: sie ist auf dem Stand.");
  } else {
    report.Line("  ein Start lässt sie: sie ist neuer als die auf dem Server.");
  }
}

// A working directory: the fallback when it is missing, the question above
// the limit.
void TellDirectory(FileSystem& fs, Report& report, const char* title, const WorkingDirectoryKind& kind,
                   const std::string& configured) {
  std::string dir = configured;
  if (!DirExists(fs, dir)) {
    report.Trouble(std::string(title) + " " + configured + ": nicht vorhanden; ein Start nimmt " + kind.fallback +
                   " und warnt: \"" + kind.Warning() + "\"");
    dir = kind.fallback;
    if (!DirExists(fs, dir)) {
      report.Line("  " + dir + ": nicht vorhanden; ein Start legt es an.");
      return;
    }
  }
  std::vector<std::string> names;
  if (Outcome listed = fs.ListPlainFiles(dir, &names); !listed) {
    report.Trouble(std::string(title) + " " + dir + ": kann nicht gelesen werden: " + listed.reason);
    return;
  }
  std::string line = std::string(title) + " " + dir + ": vorhanden, " +
                     (names.size() == 1 ? std::string("1 Datei") : std::to_string(names.size()) + " Dateien");
  if (names.size() > kFileLimit) line += "; ein Start fragt, ob sie gelöscht werden sollen";
  report.Line(line + ".");
}

}  // namespace

RunStatus DryRun(const RunContext& context) {
  FileSystem& fs = context.fs;
  Report report(context.transcript);
  report.Line("Probelauf: es wird nichts verändert.");
  const bool named = !context.settingsFile.empty();
  const std::string settingsPath = named ? context.settingsFile : SettingsPath(context.applicationDirectory);
  report.Line("Einstellungsdatei: " + settingsPath);
  PathFacts facts;
  if (fs.Inspect(settingsPath, &facts) && facts.kind != PathKind::kPlainFile) {
    if (facts.kind == PathKind::kMissing) {
      report.Line(named ? NamedFileMissingStop(settingsPath)
                        : "Die Einstellungsdatei " + settingsPath +
                              " ist nicht vorhanden; ein Start legt sie leer an und bricht ab.");
    } else {
      report.Line(NotAPlainFileStop(settingsPath));
    }
    return report.End(RunStatus::kStopped);
  }
  Settings settings;
  SettingsGaps gaps;
  try {
    settings = ReadSettings(settingsPath, fs, &gaps, {}, context.deadline);
  } catch (const SettingsError& error) {
    report.Line(UnreadableStop(error, context.deadline.Patience()));
    return report.End(RunStatus::kStopped);
  }
  const std::string* values[8] = {&settings.serverSup, &settings.serverPro, &settings.serverHome, &settings.localSup,
                                  &settings.localPro,  &settings.localHome, &settings.plotDir,    &settings.trailDir};
  for (std::size_t i = 0; i < 8; ++i) {
    std::string line = "Zeile " + std::to_string(i + 1) + ": " + *values[i];
    if (*values[i] != settings.written[i]) line += "  (in der Datei: " + settings.written[i] + ")";
    report.Line(line);
  }
  if (gaps.Any()) {
    report.Line(IncompleteStop(settingsPath, gaps, context.linesHelp));
    return report.End(RunStatus::kStopped);
  }
  // As a start looks at the server: side by side, and no longer than
  // --timeout= allows. Each is like itself, so no bytes are read ahead: the
  // dry run reads only what a decision needs.
  const KeptOpen serverFiles(fs,
                             {{settings.serverSup, settings.serverSup},
                              {settings.serverPro, settings.serverPro},
                              {settings.serverHome, settings.serverHome}},
                             context.deadline);
  for (const std::string& silent : serverFiles.Silent()) {
    report.Trouble(SilentServerLine(silent, context.deadline.Patience()));
  }
  const bool serverExists[3] = {FileExists(fs, settings.serverSup), FileExists(fs, settings.serverPro),
                                FileExists(fs, settings.serverHome)};
  if (const std::string wiring = CrossWiring(fs, settings, serverExists); !wiring.empty()) {
    report.Line(CrossWiredStop(settingsPath, wiring));
    return report.End(RunStatus::kStopped);
  }
  TellSup(fs, report, settings.serverSup, settings.localSup, context.deadline);
  TellPro(fs, report, context.now, "config.pro", settings.serverPro, settings.localPro);
  TellPro(fs, report, context.now, "config.pro(home)", settings.serverHome, settings.localHome);
  TellDirectory(fs, report, "Plotverzeichnis", PlotDirectoryKind(context.fallbacks.plot), settings.plotDir);
  TellDirectory(fs, report, "Trailverzeichnis", TrailDirectoryKind(context.fallbacks.trail), settings.trailDir);
  return report.End(report.Status());
}

}  // namespace kavelin
