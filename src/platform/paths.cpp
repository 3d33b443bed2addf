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

}  // namespace kavelin
