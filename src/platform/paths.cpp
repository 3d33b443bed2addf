#include "platform/paths.h"

namespace kavelin {

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || IsPathSeparator(dir.back())) return dir + name;
  return dir + PreferredSeparator() + name;
}

std::string WithoutTrailingSeparator(const std::string& dir) {
  std::string result = dir;
  while (result.size() > 1 && IsPathSeparator(result.back())) result.pop_back();
  return result;
}

bool OnLocalDisk(const std::string& path, std::set<std::string>* knownFolders) {
  std::string root;
  if (!LocalDiskRoot(path, &root)) return false;
  // Every name below the root: each lies on that disk, unless it is a link
  // (it may lead to a share).
  std::size_t at = root.size();
  while (at < path.size()) {
    while (at < path.size() && IsPathSeparator(path[at])) ++at;
    std::size_t end = at;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    if (end == at) break;
    const std::string name = path.substr(at, end - at);
    if (name == "." || name == "..") return false;
    const std::string way = path.substr(0, end);
    if (knownFolders && end < path.size() && knownFolders->count(way)) {
      at = end;
      continue;
    }
    switch (LookAtNameOnTheWay(way)) {
      case NameOnTheWay::kMissing: return true;  // nothing further down to lead anywhere
      case NameOnTheWay::kLink:
      case NameOnTheWay::kUnknown: return false;
      case NameOnTheWay::kOther: break;
    }
    at = end;
  }
  return true;
}

}  // namespace kavelin
