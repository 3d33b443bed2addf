#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/deadline.h"
#include "platform/outcome.h"

namespace kavelin {

// What a path names.
enum class PathKind { kMissing, kPlainFile, kDirectory, kOther };

// What a look at a path found; size and time only for what exists.
struct PathFacts {
  PathKind kind = PathKind::kMissing;
  std::uint64_t size = 0;
  FileTime lastWrite{};
};

// How a copy meets a target that is there already.
enum class CopyMode {
  kCreateOnly,            // it is never touched: the copy fails
  kReplace,               // it is replaced in one step
  kReplaceKeepingBackup,  // with other bytes, it is kept as "<target>.bak" as it is replaced
};

// What a copy would do to its target, as found by FileSystem::PlanCopy.
enum class CopyPlan {
  kCreate,   // there is none: it is made
  kLeave,    // it has the source's bytes, time and mode: it stays as it is
  kRewrite,  // the same bytes, another time or mode: written again, no backup
  kReplace,  // other bytes: replaced (and kept as "<target>.bak" when asked)
};

// A file for FileSystem::KeepOpen. Its bytes are read ahead too, unless
// `unlessLike` names a file of the same size and last-write second (a copy
// onto that file is then not wanted); always when it is empty. A file
// `compared` is read all the same, its bytes to be compared with those of
// `unlessLike`: when it looks like it, it is likely in step, and the look
// after reading waits until a copy asks for it.
struct FileToKeep {
  std::string path;
  std::string unlessLike;
  bool compared = false;
};

// A working directory held from its listing to the deletes of its names,
// so that a delete never lands in another folder than the one listed: one
// renamed meanwhile, or a link put in its place, is found out.
class HeldFolder {
 public:
  virtual ~HeldFolder() = default;
  // ListPlainFiles of the folder held.
  virtual Outcome List(std::vector<std::string>* names) = 0;
  // Whether its path still leads to the very folder held.
  virtual Outcome StillAtItsPath(bool* still) = 0;
  // Removes a name of the folder held; a link goes, never what it leads to.
  virtual Outcome Delete(const std::string& name) = 0;
};

// Every file operation the program makes. Paths are UTF-8 text; the
// implementation turns them into whatever the system wants.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // What `path` names, following links. A missing path (or one whose folder
  // is missing) is an answer; a failure means the system could not tell.
  virtual Outcome Inspect(const std::string& path, PathFacts* facts) = 0;
  // Copies content and last-write time. The target is replaced in one step or
  // not at all, as `mode` says; a backup ("<target>.bak", one generation) is
  // made as the target is replaced, and when that fails, nothing is replaced.
  virtual Outcome CopyFile(const std::string& existing, const std::string& target, CopyMode mode) = 0;
  // What CopyFile would do now, found as it finds it (the source read, the
  // target judged), with nothing written: a copy that would fail fails with
  // the same answer.
  virtual Outcome PlanCopy(const std::string& existing, const std::string& target, CopyMode mode, CopyPlan* plan) = 0;
  // Last-write time and size of a plain file, read through the file opened
  // for reading: a file that cannot be opened has none.
  virtual Outcome ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) = 0;
  virtual Outcome MakeDirectory(const std::string& path) = 0;
  // Removes a file; a link goes, never what it points to.
  virtual Outcome DeleteFile(const std::string& path) = 0;
  // The names of the plain files of a directory, without hidden or system
  // files and without subdirectories, in no particular order. A link to a
  // plain file counts.
  virtual Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) = 0;
  // Up to `limit` bytes of a plain file, one version of it: a file that is
  // saved in place while it is read is read again a little later, and one
  // that never holds still fails. A file that gives no answer by `deadline`
  // (on a share that stopped answering) fails then.
  virtual Outcome ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline,
                            std::string* bytes) = 0;
  // Creates the file empty when it is missing; an existing file keeps its content.
  virtual Outcome CreateEmptyFile(const std::string& path) = 0;
  // Opens the directory `dir` and holds it (links followed) until `*held` goes.
  virtual Outcome HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) = 0;
  // Whether two paths name one file: through another spelling, a link or a
  // second name. Where neither exists yet, whether they would: the same name
  // in the same folder. One that exists and one that does not are two.
  virtual Outcome SameFile(const std::string& a, const std::string& b, bool* same) = 0;

  // Looks at the files side by side, each on a thread of its own, and keeps
  // what it found for what follows, until CloseKept: Inspect,
  // ReadLastWriteTime, SameFile and CopyFile from a kept path then answer
  // from that one look (a copy from the bytes read ahead), instead of going
  // to the path again. On a server share every look is a round trip, and
  // they overlap. A file that cannot be opened is kept as that answer.
  // Waits until `deadline` at most, then and later for the look after
  // reading too; returns the paths that did not answer by then: every call on
  // them fails at once from then on, without going to the path. Where the
  // system offers nothing better, this keeps nothing.
  virtual std::vector<std::string> KeepOpen(const std::vector<FileToKeep>& files, const Deadline& deadline) {
    (void)files;
    (void)deadline;
    return {};
  }
  virtual void CloseKept() {}
};

// Keeps the given files open for as long as it lives.
class KeptOpen {
 public:
  KeptOpen(FileSystem& fs, const std::vector<FileToKeep>& files, const Deadline& deadline) : fs_(fs) {
    silent_ = fs_.KeepOpen(files, deadline);
  }
  ~KeptOpen() { Close(); }
  KeptOpen(const KeptOpen&) = delete;
  KeptOpen& operator=(const KeptOpen&) = delete;
  // Before it goes: once the run is done with the files.
  void Close() {
    if (closed_) return;
    closed_ = true;
    fs_.CloseKept();
  }
  // The paths that did not answer in time.
  const std::vector<std::string>& Silent() const { return silent_; }

 private:
  FileSystem& fs_;
  std::vector<std::string> silent_;
  bool closed_ = false;
};

// The file system of the machine the program runs on (made in src/copy/,
// above the system calls): no call of it on a path that does not lie on a
// local disk waits beyond `deadline`.
std::unique_ptr<FileSystem> MakeRealFileSystem(const Deadline& deadline = Deadline());

}  // namespace kavelin
