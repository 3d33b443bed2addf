#include "filefacts/probes.h"

#include <cstdint>

namespace kavelin {

bool FileExists(FileSystem& fs, const std::string& sFile) {
  std::uint64_t length = 0;
  return static_cast<bool>(fs.QueryFileLength(sFile, &length));
}

bool DirExists(FileSystem& fs, const std::string& Path) {
  std::uint32_t attributes = 0;
  if (!fs.QueryAttributes(Path, &attributes)) return false;
  return (attributes & kAttributeDirectory) != 0;
}

}  // namespace kavelin
