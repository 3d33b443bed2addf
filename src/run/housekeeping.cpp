#include "run/housekeeping.h"

#include <vector>

#include "filefacts/probes.h"
#include "platform/paths.h"

namespace kavelin {

std::string WorkingDirectoryRow::Warning() const {
  return warningHead + WithoutTrailingSeparator(fallback) + " -> config.pro muß angepaßt werden !";
}

WorkingDirectoryRow PlotRow(const std::string& fallback) {
  return {fallback, "Plot-Verzeichnis ",
          "Es gibt mehr als 100 temporäre Plotdateien. Sollen die Plotdateien jetzt gelöscht werden !",
          "lösche Plotdateien..."};
}

WorkingDirectoryRow TrailRow(const std::string& fallback) {
  return {fallback, "Trail-Verzeichnis ",
          "Es gibt mehr als 100 Traildateien. Sollen die Traildateien jetzt gelöscht werden !",
          "lösche Traildateien..."};
}

namespace {

void Warn(const RunContext& context, const std::string& text) {
  context.window.AddLogLine(text);
  context.window.ListDown();
  context.boxes.MsgBox(text, kStyleExclamation);
}

void DeleteListed(const WorkingDirectoryRow& row, const std::string& dir,
                  const std::vector<std::string>& names, const RunContext& context) {
  context.window.AddLogLine(row.deleteLine);
  std::size_t failures = 0;
  for (const std::string& name : names) {
    // The separator is added when the configured value lacks it, so that a
    // name never lands beside the directory instead of in it.
    std::string path = JoinPath(dir, name);
    context.window.SetStatus(path);
    // A file that went since the listing is skipped. Asking the delete itself
    // rather than probing first spares a path lookup in a crowded directory.
    if (Outcome deleted = context.fs.DeleteFile(path); !deleted && !deleted.notFound) {
      ++failures;
      context.window.AddLogLine("Datei " + path + " kann nicht gelöscht werden: " + deleted.reason);
    }
  }
  if (failures == 0) return;
  context.window.ListDown();
  context.boxes.MsgBox(failures == 1 ? std::string("1 Datei konnte nicht gelöscht werden.")
                                     : std::to_string(failures) + " Dateien konnten nicht gelöscht werden.",
                       kStyleExclamation);
}

}  // namespace

void KeepWorkingDirectory(const WorkingDirectoryRow& row, std::string dir, const RunContext& context) {
  FileSystem& fs = context.fs;
  if (!DirExists(fs, dir)) {
    dir = row.fallback;
    context.boxes.MsgBox(row.Warning(), kStyleExclamation);
    // Only a fallback is ever created; a configured directory never is.
    if (!DirExists(fs, dir)) {
      if (Outcome made = fs.MakeDirectory(dir); !made) {
        Warn(context, "Das Verzeichnis " + dir + " kann nicht angelegt werden: " + made.reason);
        return;
      }
    }
  }
  std::vector<std::string> names;
  if (Outcome listed = fs.ListPlainFiles(dir, &names); !listed) {
    Warn(context, "Das Verzeichnis " + dir + " kann nicht gelesen werden: " + listed.reason);
    return;
  }
  context.window.ShowListing(names);
  if (names.size() <= kFileLimit) return;
  if (context.boxes.MsgBox(row.question, kStyleYesNo) != kAnswerYes) return;
  DeleteListed(row, dir, names, context);
}

}  // namespace kavelin
