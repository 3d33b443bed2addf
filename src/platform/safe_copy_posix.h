#pragma once
// The crash-safe copy of the POSIX file system: the bytes go to a hidden
// temporary file beside the target, which gets the source's mode and times,
// is flushed to disk and then renamed into place.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kavelin {

// Files that a copy replaced, held open until the file system goes away.
// Replacing a file frees its blocks, and on a disk mounted with discard that
// waits for the device; with the old file still open the freeing happens at
// its last close, after the run rather than while the window shows it.
class ReplacedFiles {
 public:
  ReplacedFiles() = default;
  ReplacedFiles(const ReplacedFiles&) = delete;
  ReplacedFiles& operator=(const ReplacedFiles&) = delete;
  ~ReplacedFiles();

  void Hold(int fd);

 private:
  // A start replaces at most three files; a long-lived caller that copies
  // far more must not run out of descriptors.
  static constexpr std::size_t kMost = 8;
  std::vector<int> fds_;
};

// FileSystem::CopyFile on POSIX. A target that already has the source's bytes, time and
// mode is left alone. With `failIfExists` an existing target is never
// replaced. On failure the target is as it was and no temporary file is left.
Outcome SafeCopy(const std::string& existing, const std::string& target, bool failIfExists,
                 ReplacedFiles* replaced);

}  // namespace kavelin
