#include "run/housekeeping.h"

#include <mutex>
#include <vector>

#include "filefacts/probes.h"
#include "platform/paths.h"

namespace kavelin {

std::string WorkingDirectoryKind::Warning() const {
  return warningHead + WithoutTrailingSeparator(fallback) + " -> config.pro muß angepaßt werden !";
}

WorkingDirectoryKind PlotDirectoryKind(const std::string& fallback) {
  return {fallback, "Plot-Verzeichnis ",
          "Es gibt mehr als 100 temporäre Plotdateien. Sollen die Plotdateien jetzt gelöscht werden !",
          "lösche Plotdateien..."};
}

WorkingDirectoryKind TrailDirectoryKind(const std::string& fallback) {
  return {fallback, "Trail-Verzeichnis ",
          "Es gibt mehr als 100 Traildateien. Sollen die Traildateien jetzt gelöscht werden !",
          "lösche Traildateien..."};
}

namespace {

// The directory being emptied and how far it got, for DeletingCut.
struct Deleting {
  std::mutex mutex;
  std::string dir;  // empty while none is
  std::size_t deleted = 0;
};

Deleting& Now() {
  static Deleting* now = new Deleting;  // never destroyed: an ending program may still ask
  return *now;
}

// While it lives, `dir` is being emptied; Count() tells each file deleted.
class DeletingIn {
 public:
  explicit DeletingIn(const std::string& dir) {
    std::lock_guard<std::mutex> lock(Now().mutex);
    Now().dir = dir;
    Now().deleted = 0;
  }
  ~DeletingIn() {
    std::lock_guard<std::mutex> lock(Now().mutex);
    Now().dir.clear();
  }
  void Count() {
    std::lock_guard<std::mutex> lock(Now().mutex);
    ++Now().deleted;
  }
};

// The names listed, deleted in the folder listed, through the folder held
// since: a folder renamed or swapped for a link while the question was open
// is told, and nothing is deleted.
void DeleteListed(const WorkingDirectoryKind& kind, const std::string& dir, HeldFolder& folder,
                  const std::vector<std::string>& names, const RunContext& context, RunLog& log) {
  bool still = false;
  if (Outcome looked = folder.StillAtItsPath(&still); !looked || !still) {
    log.Trouble("Das Verzeichnis " + dir + " ist nicht mehr das aufgelistete (umbenannt oder ersetzt" +
                (looked ? std::string() : ": " + looked.reason) + "); es wird nichts gelöscht.");
    return;
  }
  log.Line(kind.deleteLine);
  DeletingIn deleting(dir);
  std::size_t failures = 0, deleted = 0;
  for (const std::string& name : names) {
    // The separator is added when the configured value lacks it, so that a
    // name never lands beside the directory instead of in it.
    std::string path = JoinPath(dir, name);
    context.window.SetStatus(path);
    // A file that went since the listing is skipped. Asking the delete itself
    // rather than probing first spares a path lookup in a crowded directory.
    if (Outcome removed = folder.Delete(name); removed) {
      ++deleted;
      deleting.Count();
    } else if (!removed.notFound) {
      ++failures;
      log.Trouble("Datei " + path + " kann nicht gelöscht werden: " + removed.reason);
    }
  }
  log.Note(deleted == 1 ? std::string("1 Datei gelöscht.") : std::to_string(deleted) + " Dateien gelöscht.");
  if (failures == 0) return;
  log.Warn(failures == 1 ? std::string("1 Datei konnte nicht gelöscht werden.")
                         : std::to_string(failures) + " Dateien konnten nicht gelöscht werden.");
}

}  // namespace

std::string DeletingCut() {
  std::lock_guard<std::mutex> lock(Now().mutex);
  if (Now().dir.empty()) return {};
  const std::size_t deleted = Now().deleted;
  return (deleted == 1 ? std::string("1 Datei") : std::to_string(deleted) + " Dateien") + " in " + Now().dir +
         " gelöscht, dann abgebrochen.";
}

void KeepWorkingDirectory(const WorkingDirectoryKind& kind, std::string dir, const RunContext& context, RunLog& log) {
  FileSystem& fs = context.fs;
  if (!DirExists(fs, dir)) {
    dir = kind.fallback;
    log.Warn(kind.Warning());
    // Only a fallback is ever created; a configured directory never is.
    if (!DirExists(fs, dir)) {
      if (Outcome made = fs.MakeDirectory(dir); !made) {
        log.Warn("Das Verzeichnis " + dir + " kann nicht angelegt werden: " + made.reason);
        return;
      }
    }
  }
  // Held from the listing to the deletes, which go through it.
  std::unique_ptr<HeldFolder> folder;
  std::vector<std::string> names;
  Outcome listed = fs.HoldFolder(dir, &folder);
  if (listed) listed = folder->List(&names);
  if (!listed) {
    log.Warn("Das Verzeichnis " + dir + " kann nicht gelesen werden: " + listed.reason);
    return;
  }
  context.window.ShowListing(names);
  if (names.size() <= kFileLimit) return;
  // Nein is an answer, not a failure.
  if (log.Ask(kind.question) != kAnswerYes) return;
  DeleteListed(kind, dir, *folder, names, context, log);
}

}  // namespace kavelin
