#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "copy/file_system.h"

namespace kavelin::testing {

// A file system held in memory, for tests that need no real disk: paths are
// absolute ("/server/config.pro"; "\\" separates too), times whole seconds.
// Names that begin with a dot count as hidden, as on POSIX.
class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();

  // Adds or replaces a file; missing folders on the way are made.
  void AddFile(const std::string& path, std::string content, FileTime written = {});
  void AddDirectory(const std::string& path);
  void Remove(const std::string& path);

  // The content and time of a file; empty when there is none.
  std::optional<std::string> Content(const std::string& path) const;
  std::optional<FileTime> WriteTime(const std::string& path) const;

  // How often a path was gone to: each look, open or copy from it, and
  // KeepOpen's one open; calls answered from a kept file do not count.
  int Looks(const std::string& path) const;

  Outcome Inspect(const std::string& path, PathFacts* facts) override;
  Outcome CopyFile(const std::string& existing, const std::string& target, CopyMode mode) override;
  Outcome PlanCopy(const std::string& existing, const std::string& target, CopyMode mode, CopyPlan* plan) override;
  Outcome ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) override;
  Outcome MakeDirectory(const std::string& path) override;
  Outcome DeleteFile(const std::string& path) override;
  Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) override;
  Outcome ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline, std::string* bytes) override;
  Outcome CreateEmptyFile(const std::string& path) override;
  // Held by its node: a folder removed and made anew is another one.
  Outcome HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) override;
  Outcome SameFile(const std::string& a, const std::string& b, bool* same) override;
  // As on a real system: the file as it was when it was opened answers
  // Inspect, ReadLastWriteTime and copies from it, whatever happens to the
  // path meanwhile; a file that could not be opened is kept as that answer.
  // Its bytes are read ahead (or, too large for that, streamed from the file
  // held) unless `unlessLike` names a file of its size and second: a copy
  // then reads the path as it is now.
  std::vector<std::string> KeepOpen(const std::vector<FileToKeep>& files, const Deadline& deadline) override;
  void CloseKept() override { kept_.clear(); }
  // Whether files are kept open now.
  bool KeepsFiles() const { return !kept_.empty(); }

  // Paths behind a share that never answers: KeepOpen gives up on them, and
  // every call on them fails with the real one's answer ("der Server hat
  // nicht rechtzeitig geantwortet"), at once: a fake does not wait.
  std::set<std::string> neverAnswer;

 private:
  struct Node {
    bool directory = false;
    std::string content;
    FileTime written{};
  };

  // The node a path names; a trailing "/" names only a directory.
  const Node* Find(const std::string& path) const;
  // The node as it was kept open, else as it is now (null when there is
  // none); counts a look at the path when it was not kept. Fails for a path
  // that does not answer. With `toCopy`, a kept file whose bytes were not
  // read ahead is read from the path.
  Outcome Look(const std::string& path, const Node** node, bool toCopy = false);
  Outcome Plan(const Node& source, const std::string& target, CopyMode mode, CopyPlan* plan) const;
  // Whether the folder that would hold `path` exists.
  bool ParentExists(const std::string& path) const;

  std::map<std::string, Node> nodes_;
  struct Kept {
    bool answered = true;
    std::optional<Node> node;  // none: it could not be opened
    bool read = true;          // its bytes were read ahead
  };
  std::map<std::string, Kept> kept_;
  std::map<std::string, int> looks_;
};

}  // namespace kavelin::testing
