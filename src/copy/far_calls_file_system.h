#pragma once
// The outermost layer of the system's file system: every call that names a
// path not on a local disk (LiesAfar) is made through the start's FarCalls,
// so that no call of the run on a share, whatever it does beneath, waits
// beyond the deadline; past it, such a call fails at once. A call on local
// paths only is made as it is, on the caller's thread.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "copy/file_system.h"
#include "platform/far_calls.h"

namespace kavelin {

class FarCallsFileSystem : public FileSystem {
 public:
  FarCallsFileSystem(std::shared_ptr<FileSystem> next, std::shared_ptr<FarCalls> calls)
      : next_(std::move(next)), calls_(std::move(calls)) {}

  Outcome Inspect(const std::string& path, PathFacts* facts) override;
  // A copy given up keeps from putting its file in place from then on; one
  // that had begun to may have done so, and its failure says that.
  Outcome CopyFile(const std::string& existing, const std::string& target, CopyMode mode) override;
  Outcome PlanCopy(const std::string& existing, const std::string& target, CopyMode mode, CopyPlan* plan) override;
  Outcome ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) override;
  Outcome MakeDirectory(const std::string& path) override;
  Outcome DeleteFile(const std::string& path) override;
  Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) override;
  // Read through a far file, each of its calls through the FarCalls.
  Outcome ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline, std::string* bytes) override {
    return next_->ReadStill(path, limit, deadline, bytes);
  }
  Outcome CreateEmptyFile(const std::string& path) override;
  // A far folder's listing, look and deletes through the FarCalls too.
  Outcome HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) override;
  Outcome SameFile(const std::string& a, const std::string& b, bool* same) override;
  // The looks at the server's files are made by the FarCalls' workers.
  std::vector<std::string> KeepOpen(const std::vector<FileToKeep>& files, const Deadline& deadline) override {
    return next_->KeepOpen(files, deadline);
  }
  void CloseKept() override { next_->CloseKept(); }

 private:
  // LiesAfar, asked once a path: a start asks of a few paths many times,
  // and the answer costs looks at the names on the way.
  bool Afar(const std::string& path);

  std::shared_ptr<FileSystem> next_;
  std::shared_ptr<FarCalls> calls_;
  std::mutex mutex_;
  std::unordered_map<std::string, bool> afar_;
};

}  // namespace kavelin
