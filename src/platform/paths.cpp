#include "platform/paths.h"

#include <mutex>
#include <set>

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

namespace {

// The folders found to be no link, for the program's life.
class KnownFolders {
 public:
  bool Has(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    return folders_.count(folder) != 0;
  }
  void Add(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    folders_.insert(folder);
  }

 private:
  std::mutex mutex_;
  std::set<std::string> folders_;
};

KnownFolders& Known() {
  static KnownFolders* known = new KnownFolders;  // never destroyed: a thread left behind may still ask
  return *known;
}

}  // namespace

bool OnLocalDisk(const std::string& path) {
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
    const bool folder = end < path.size();
    if (folder && Known().Has(way)) {
      at = end;
      continue;
    }
    switch (LookAtNameOnTheWay(way)) {
      case NameOnTheWay::kMissing: return true;  // nothing further down to lead anywhere
      case NameOnTheWay::kLink:
      case NameOnTheWay::kUnknown: return false;
      case NameOnTheWay::kOther:
        if (folder) Known().Add(way);
        break;
    }
    at = end;
  }
  return true;
}

}  // namespace kavelin
