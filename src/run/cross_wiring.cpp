#include "run/cross_wiring.h"

namespace kavelin {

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

}  // namespace kavelin
