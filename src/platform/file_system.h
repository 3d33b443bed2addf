#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kavelin {

// The answer of a file operation: success, or failure with the system's reason
// in words a user can read.
struct Outcome {
  bool ok = true;
  std::string reason;
  bool notFound = false;  // the failure was that the path does not exist
  bool atSource = false;  // a copy failed reading its source, not writing its target

  static Outcome Ok() { return {}; }
  static Outcome Failed(std::string why, bool missing = false) { return {false, std::move(why), missing}; }
  // The same failure, put down to the source of a copy.
  Outcome AtSource() && {
    atSource = true;
    return std::move(*this);
  }
  explicit operator bool() const { return ok; }
};

// A file's last-write time, in UTC, to the whole second (earlier fractions
// dropped).
using FileTime = std::chrono::sys_seconds;

// What a path names.
enum class PathKind { kMissing, kPlainFile, kDirectory, kOther };

// What a look at a path found; size and time only for what exists.
struct PathFacts {
  PathKind kind = PathKind::kMissing;
  std::uint64_t size = 0;
  FileTime lastWrite{};
};

// A text file opened for input; it is closed when the object goes.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes; `*got` is 0 at the end of the file.
  virtual Outcome Read(char* buffer, std::size_t size, std::size_t* got) = 0;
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
  // not at all; with failIfExists an existing target is never touched. With
  // keepBackup a target with other bytes is kept as "<target>.bak" (one
  // generation) as it is replaced; when that fails, nothing is replaced.
  virtual Outcome CopyFile(const std::string& existing, const std::string& target, bool failIfExists,
                           bool keepBackup) = 0;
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
  virtual Outcome OpenForInput(const std::string& path, std::unique_ptr<InputFile>* file) = 0;
  // Creates the file empty when it is missing; an existing file keeps its content.
  virtual Outcome CreateEmptyFile(const std::string& path) = 0;
  // Whether two paths that both exist name one file: through another
  // spelling, a link or a second name. No answer where either is missing.
  virtual Outcome SameFile(const std::string& a, const std::string& b, bool* same) = 0;

  // Opens `path` once for what follows, until CloseKept: Inspect,
  // ReadLastWriteTime and CopyFile from that path then answer from the one
  // open file and from what it showed when it was opened, instead of going
  // to the path again. On a server share every look at a path is a round
  // trip. Where the file cannot be opened nothing is kept, and every call
  // goes to the path. Where the system offers nothing better, this
  // does nothing.
  virtual void KeepOpen(const std::string& path) { (void)path; }
  virtual void CloseKept() {}
};

// Keeps the given files open for as long as it lives.
class KeptOpen {
 public:
  KeptOpen(FileSystem& fs, std::initializer_list<const std::string*> paths) : fs_(fs) {
    for (const std::string* path : paths) fs_.KeepOpen(*path);
  }
  ~KeptOpen() { fs_.CloseKept(); }
  KeptOpen(const KeptOpen&) = delete;
  KeptOpen& operator=(const KeptOpen&) = delete;

 private:
  FileSystem& fs_;
};

// The file system of the machine the program runs on.
std::unique_ptr<FileSystem> MakeRealFileSystem();

}  // namespace kavelin
