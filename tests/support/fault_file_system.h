#pragma once

#include <functional>
#include <string>
#include <vector>

#include "copy/forwarding_file_system.h"

namespace kavelin::testing {

enum class FileOp { Inspect, CopyFrom, Copy, LastWriteTime, MakeDirectory, Delete, List, ReadStill, CreateEmpty };

const char* FileOpName(FileOp op);

// One call that went through the file system.
// A copy is two calls: CopyFrom with its source, which fails as a read of
// the source does, and Copy with its target.
struct FileCall {
  FileOp op;
  std::string path;
};

// Passes every call to a real file system, records it, and makes chosen calls
// fail with a reason of their own instead.
class FaultFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultFileSystem(FileSystem& real) : ForwardingFileSystem(real) {}

  // Path parts are written with "/", which also matches "\\".
  // Every call of `op` whose path contains `pathPart` fails; with `nth` > 0
  // only the nth such call.
  void Fail(FileOp op, std::string pathPart = "", int nth = 0);
  // The call with this index in Journal() (0-based, counted over all calls) fails.
  void FailCallNumber(std::size_t index);

  // Called before every call goes through, for a test that changes the
  // tree behind the program's back.
  std::function<void(const FileCall&)> beforeCall;

  const std::vector<FileCall>& Journal() const { return journal_; }
  int Count(FileOp op, const std::string& pathPart = "") const;

  static constexpr char kReason[] = "Testfehler";

  Outcome Inspect(const std::string& path, PathFacts* facts) override;
  Outcome CopyFile(const std::string& existing, const std::string& target, CopyMode mode) override;
  Outcome ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) override;
  Outcome MakeDirectory(const std::string& path) override;
  Outcome DeleteFile(const std::string& path) override;
  Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) override;
  Outcome ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline, std::string* bytes) override;
  Outcome CreateEmptyFile(const std::string& path) override;
  // The held folder's listing and deletes are recorded and failed as
  // ListPlainFiles and DeleteFile are (the hold itself is not).
  Outcome HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) override;
  // SameFile, KeepOpen and CloseKept are passed on unrecorded: they cannot
  // fail, and the calls they change are recorded as they come.

  // Records the call and tells whether it is to fail.
  bool Intercept(FileOp op, const std::string& path);

 private:
  struct Rule {
    FileOp op;
    std::string pathPart;
    int nth;
    int seen = 0;
  };

  std::vector<Rule> rules_;
  std::vector<std::size_t> failingIndexes_;
  std::vector<FileCall> journal_;
};

}  // namespace kavelin::testing
