#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "copy/file_system.h"
#include "copy/forwarding_file_system.h"
#include "copy/safe_copy.h"
#include "platform/copy_calls.h"
#include "platform/far_calls.h"

namespace kavelin {

// The system's file system, with FileSystem::KeepOpen: the files are looked
// at side by side, each by a worker of the start's FarCalls, and what was
// found answers for them until CloseKept. Written once for every system,
// above the copy's system calls; everything else passes to the system's
// file system.
class KeepingFileSystem : public ForwardingFileSystem {
 public:
  KeepingFileSystem(std::unique_ptr<FileSystem> system, std::shared_ptr<FarCalls> calls)
      : ForwardingFileSystem(*system), system_(std::move(system)), calls_(std::move(calls)) {}
  ~KeepingFileSystem() override;

  Outcome Inspect(const std::string& path, PathFacts* facts) override;
  Outcome CopyFile(const std::string& existing, const std::string& target, CopyMode mode) override;
  Outcome PlanCopy(const std::string& existing, const std::string& target, CopyMode mode, CopyPlan* plan) override;
  Outcome ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) override;
  Outcome SameFile(const std::string& a, const std::string& b, bool* same) override;
  // Waits until `deadline` at most for all of them; the looks of those that
  // did not answer by then are left to their workers, owning all they use.
  std::vector<std::string> KeepOpen(const std::vector<FileToKeep>& files, const Deadline& deadline) override;
  // The answers end; the workers close their files by themselves, also
  // those of looks that answered too late.
  void CloseKept() override;

  // One kept file; shared with the thread that looks at it.
  struct Look;

 private:
  // A copy (or its plan) from a kept file's bytes, else from the path.
  Outcome Copy(const std::string& existing, const std::string& target, CopyOptions options);
  // Whether `path` is kept; `*look` is null for one that did not answer in time.
  bool Find(const std::string& path, std::shared_ptr<Look>* look) const;
  // The look after reading, waited for when the bytes read ahead are about
  // to be written.
  Outcome HeldStill(const std::shared_ptr<Look>& look, bool* still);

  std::unique_ptr<FileSystem> system_;
  std::shared_ptr<FarCalls> calls_;

  // A call left to a worker may still look at these after its caller gave up.
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Look>> kept_;
  // The kept files by the local copies they were looked at with.
  std::map<std::string, std::shared_ptr<Look>> localLooks_;
  // The looks that did not answer in time, to be let go with the others.
  std::vector<std::shared_ptr<Look>> late_;
  Deadline deadline_{std::chrono::milliseconds(0)};
};

}  // namespace kavelin
