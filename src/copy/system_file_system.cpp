// The system's own file system, written once for every system above the
// copy's system calls (copy_calls_<system>.cpp), which are the one place
// where a system's handles, times and errors are met.
#include <chrono>
#include <memory>

#include "copy/far_file.h"
#include "copy/kept_files.h"
#include "copy/safe_copy.h"
#include "platform/copy_calls.h"
#include "platform/file_system.h"

namespace kavelin {
namespace {

using namespace copy_calls;

Outcome Answer(Code code) { return code == 0 ? Outcome::Ok() : CallFailure(code); }

class SystemFileSystem : public FileSystem {
 public:
  explicit SystemFileSystem(std::shared_ptr<FarCalls> calls) : calls_(std::move(calls)) {}

  Outcome Inspect(const std::string& path, PathFacts* facts) override { return InspectByIdentity(path, facts); }

  Outcome CopyFile(const std::string& existing, const std::string& target, CopyMode mode) override {
    return SafeCopy(existing, target, {mode, nullptr, calls_->deadline().At()});
  }
  Outcome PlanCopy(const std::string& existing, const std::string& target, CopyMode mode, CopyPlan* plan) override {
    return SafeCopy(existing, target, {mode, plan, calls_->deadline().At()});
  }

  Outcome ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) override {
    File file;
    if (Code code = OpenToLook(path, &file)) return CallFailure(code);
    Facts facts;
    if (Code code = file.Look(&facts)) return CallFailure(code);
    if (!facts.plain) return NotAFile(facts.directory);
    *written = FileTime{std::chrono::seconds{facts.written.seconds}};
    *size = facts.size;
    return Outcome::Ok();
  }

  Outcome MakeDirectory(const std::string& path) override { return Answer(MakeFolder(path)); }
  Outcome DeleteFile(const std::string& path) override { return Answer(RemoveName(path)); }
  Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) override {
    // Directory order: nobody reads the listing in order, and sorting tens
    // of thousands of names would cost more than it shows.
    return Answer(ListPlainFileNames(dir, names));
  }
  Outcome ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline, std::string* bytes) override {
    return ReadHeldStill(path, limit, *calls_, deadline.At(), bytes);
  }
  Outcome CreateEmptyFile(const std::string& path) override { return Answer(CreateEmpty(path)); }
  Outcome SameFile(const std::string& a, const std::string& b, bool* same) override {
    return SameFileByIdentity(a, b, same);
  }

 private:
  std::shared_ptr<FarCalls> calls_;
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem(std::shared_ptr<FarCalls> calls) {
  return std::make_unique<SystemFileSystem>(std::move(calls));
}

}  // namespace kavelin
