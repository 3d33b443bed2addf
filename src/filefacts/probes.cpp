#include "filefacts/probes.h"

namespace kavelin {

bool FileExists(FileSystem& fs, const std::string& sFile) {
  PathFacts facts;
  if (!fs.Inspect(sFile, &facts)) return false;
  return facts.kind == PathKind::kPlainFile || facts.kind == PathKind::kOther;
}

bool DirExists(FileSystem& fs, const std::string& Path) {
  PathFacts facts;
  return fs.Inspect(Path, &facts) && facts.kind == PathKind::kDirectory;
}

}  // namespace kavelin
