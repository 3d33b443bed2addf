#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "copy/forwarding_file_system.h"

namespace kavelin {

// The file system of a dry run: every read is made for real, every change
// is told instead of made (a copy as what it would do, found by PlanCopy),
// and what the run looks at afterwards sees the change as made. A change
// that would fail fails with the answer the real one would give.
class RecordingFileSystem : public ForwardingFileSystem {
 public:
  using Tell = std::function<void(const std::string& line)>;
  RecordingFileSystem(FileSystem& real, Tell tell) : ForwardingFileSystem(real), tell_(std::move(tell)) {}

  // The changes: told, and kept for what follows.
  Outcome CopyFile(const std::string& existing, const std::string& target, CopyMode mode) override;
  Outcome CreateEmptyFile(const std::string& path) override;
  Outcome MakeDirectory(const std::string& path) override;
  Outcome DeleteFile(const std::string& path) override;

  // The reads, as the changes told so far left the paths.
  Outcome Inspect(const std::string& path, PathFacts* facts) override;
  Outcome ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) override;
  // Its listing as ListPlainFiles, its deletes as DeleteFile: told, not made.
  Outcome HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) override;
  Outcome ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline, std::string* bytes) override;
  Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) override;

  // The paths a start would change, in the order it would change them.
  const std::vector<std::string>& Changed() const { return changed_; }

 private:
  // A path as the changes told so far left it.
  struct Made {
    PathKind kind = PathKind::kMissing;
    std::uint64_t size = 0;
    FileTime written{};
    std::string from;  // a copy's source, which holds its bytes; empty for an empty file
  };
  const Made* Find(const std::string& path) const;
  // Whether the folder `path` would be put in is there, as the changes left it.
  Outcome FolderThere(const std::string& path);
  void Record(const std::string& path, Made made, const std::string& line);

  Tell tell_;
  std::map<std::string, Made> made_;
  std::vector<std::string> changed_;
};

}  // namespace kavelin
