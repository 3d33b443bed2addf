#include "run/cross_wiring.h"

namespace kavelin {
namespace {

struct Line {
  int number;
  const std::string* path;
  const char* what;
};

std::string SameFileLine(const Line& line, const Line& other) {
  return "Zeile " + std::to_string(line.number) + " (" + line.what + ") nennt dieselbe Datei wie Zeile " +
         std::to_string(other.number) + " (" + other.what + ").";
}

}  // namespace

// A local line that names the server file of another line: its copy would
// overwrite the server's master. Found as files, not as texts, so that
// another spelling or a link is caught too. A pair whose two lines name one
// file is left alone (a workstation that is its own file server).
std::string CrossWiring(FileSystem& fs, const Settings& settings, const bool serverExists[3],
                        const std::string& settingsPath) {
  const Line servers[] = {{1, &settings.serverSup, "die config.sup auf dem Server"},
                          {2, &settings.serverPro, "die config.pro auf dem Server"},
                          {3, &settings.serverHome, "die config.pro(home) auf dem Server"}};
  const Line locals[] = {{4, &settings.localSup, "die lokale config.sup"},
                         {5, &settings.localPro, "die lokale config.pro"},
                         {6, &settings.localHome, "die lokale config.pro(home)"}};
  PathFacts serverFacts[3], localFacts[3], settingsFacts;
  for (int i = 0; i < 3; ++i) {
    if (!fs.Inspect(*locals[i].path, &localFacts[i])) localFacts[i] = PathFacts{};
    // A server file known to be missing costs no further round trip.
    if (!serverExists[i] || !fs.Inspect(*servers[i].path, &serverFacts[i])) serverFacts[i] = PathFacts{};
  }
  if (!fs.Inspect(settingsPath, &settingsFacts)) settingsFacts = PathFacts{};
  for (int l = 0; l < 3; ++l) {
    const PathFacts& local = localFacts[l];
    if (local.kind != PathKind::kPlainFile || local.size != settingsFacts.size ||
        local.lastWrite != settingsFacts.lastWrite) {
      continue;
    }
    bool same = false;
    if (fs.SameFile(*locals[l].path, settingsPath, &same) && same) {
      return "Zeile " + std::to_string(locals[l].number) + " (" + locals[l].what +
             ") nennt die Einstellungsdatei selbst.";
    }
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
        return SameFileLine(locals[l], servers[s]);
      }
    }
  }
  // Two local lines that name one file: config.sup written over config.pro
  // at every start. Found as files too; a file not there yet by its folder
  // and name.
  for (int l = 0; l < 3; ++l) {
    for (int m = l + 1; m < 3; ++m) {
      const PathFacts &first = localFacts[l], &second = localFacts[m];
      if (first.kind != second.kind || first.size != second.size || first.lastWrite != second.lastWrite) continue;
      bool same = false;
      if (fs.SameFile(*locals[l].path, *locals[m].path, &same) && same) {
        return SameFileLine(locals[m], locals[l]);
      }
    }
  }
  return std::string();
}

std::string FileNamedBy(FileSystem& fs, const Settings& settings, const std::string& settingsPath,
                        const std::string& path) {
  bool same = false;
  if (fs.SameFile(path, settingsPath, &same) && same) return "die Einstellungsdatei";
  const Line lines[] = {{1, &settings.serverSup, "die config.sup auf dem Server"},
                        {2, &settings.serverPro, "die config.pro auf dem Server"},
                        {3, &settings.serverHome, "die config.pro(home) auf dem Server"},
                        {4, &settings.localSup, "die lokale config.sup"},
                        {5, &settings.localPro, "die lokale config.pro"},
                        {6, &settings.localHome, "die lokale config.pro(home)"}};
  for (const Line& line : lines) {
    if (fs.SameFile(path, *line.path, &same) && same) {
      return "Zeile " + std::to_string(line.number) + " (" + line.what + ")";
    }
  }
  return std::string();
}

}  // namespace kavelin
