#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "copy/file_system.h"
#include "platform/paths.h"

namespace kavelin {

// Passes every call on to another file system; a layer over it (or a test's
// fake) overrides only the calls it changes.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& next) : next_(next) {}

  Outcome Inspect(const std::string& path, PathFacts* facts) override { return next_.Inspect(path, facts); }
  Outcome CopyFile(const std::string& existing, const std::string& target, CopyMode mode) override {
    return next_.CopyFile(existing, target, mode);
  }
  Outcome PlanCopy(const std::string& existing, const std::string& target, CopyMode mode, CopyPlan* plan) override {
    return next_.PlanCopy(existing, target, mode, plan);
  }
  Outcome ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) override {
    return next_.ReadLastWriteTime(path, written, size);
  }
  Outcome MakeDirectory(const std::string& path) override { return next_.MakeDirectory(path); }
  Outcome DeleteFile(const std::string& path) override { return next_.DeleteFile(path); }
  Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) override {
    return next_.ListPlainFiles(dir, names);
  }
  Outcome ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline, std::string* bytes) override {
    return next_.ReadStill(path, limit, deadline, bytes);
  }
  Outcome CreateEmptyFile(const std::string& path) override { return next_.CreateEmptyFile(path); }
  Outcome HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) override {
    return next_.HoldFolder(dir, held);
  }
  Outcome SameFile(const std::string& a, const std::string& b, bool* same) override {
    return next_.SameFile(a, b, same);
  }
  std::vector<std::string> KeepOpen(const std::vector<FileToKeep>& files, const Deadline& deadline) override {
    return next_.KeepOpen(files, deadline);
  }
  void CloseKept() override { next_.CloseKept(); }

 protected:
  FileSystem& next_;
};

// A folder held by its path alone, for a file system that has no handle of
// its own (the dry run's, a test's): listed and deleted through `fs`; it is
// the folder held while `stillThere` says so.
class PathHeldFolder : public HeldFolder {
 public:
  PathHeldFolder(FileSystem& fs, std::string dir, std::function<bool()> stillThere)
      : fs_(fs), dir_(std::move(dir)), stillThere_(std::move(stillThere)) {}
  Outcome List(std::vector<std::string>* names) override { return fs_.ListPlainFiles(dir_, names); }
  Outcome StillAtItsPath(bool* still) override {
    *still = stillThere_();
    return Outcome::Ok();
  }
  Outcome Delete(const std::string& name) override { return fs_.DeleteFile(JoinPath(dir_, name)); }

 private:
  FileSystem& fs_;
  std::string dir_;
  std::function<bool()> stillThere_;
};

}  // namespace kavelin
