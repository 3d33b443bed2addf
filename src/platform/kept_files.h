#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/copy_calls.h"
#include "platform/file_system.h"

namespace kavelin {

// The files of FileSystem::KeepOpen, looked at side by side, each on a
// thread of its own, and what was found: written once for every system
// above the copy's system calls.
class KeptFiles {
 public:
  // Waits at most `patience` for all of them; returns the paths that did
  // not answer in that time. Their threads are left behind; they own all
  // they use.
  std::vector<std::string> Keep(const std::vector<FileToKeep>& files, std::chrono::milliseconds patience);
  void Clear() { kept_.clear(); }

  // The answers for a kept path; empty for a path that is not kept.
  std::optional<Outcome> Inspect(const std::string& path, PathFacts* facts) const;
  std::optional<Outcome> ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) const;
  std::optional<Outcome> CopyFrom(const std::string& path, const std::string& target, bool failIfExists,
                                  bool keepBackup) const;
  std::optional<Outcome> Identify(const std::string& path, copy_calls::Facts* facts) const;

  // What one look found; shared with the thread that looks.
  struct Look;

 private:
  struct Kept {
    std::shared_ptr<Look> look;  // none: it did not answer in time
  };
  const Kept* Find(const std::string& path) const;
  std::map<std::string, Kept> kept_;
};

}  // namespace kavelin
