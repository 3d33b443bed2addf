// The system's own file system, written once for every system above the
// copy's system calls (copy_calls_<system>.cpp), which are the one place
// where a system's handles, times and errors are met.
#include "copy/system_file_system.h"

#include <chrono>
#include <memory>

#include "copy/far_file.h"
#include "copy/file_system.h"
#include "copy/kept_files.h"
#include "copy/safe_copy.h"
#include "platform/call_failure.h"
#include "platform/copy_calls.h"
#include "platform/paths.h"

namespace kavelin {
namespace {

using namespace copy_calls;

Outcome Answer(Code code) { return code == 0 ? Outcome::Ok() : CallFailure(code); }

// A folder held through the system's own handle of it.
class SystemHeldFolder : public HeldFolder {
 public:
  SystemHeldFolder(std::string dir, File held) : dir_(std::move(dir)), held_(std::move(held)) {}
  Outcome List(std::vector<std::string>* names) override { return Answer(ListPlainFileNamesHeld(held_, dir_, names)); }
  Outcome StillAtItsPath(bool* still) override {
    Facts now, held;
    if (Code code = held_.Look(&held)) return CallFailure(code);
    const Code code = Identify(dir_, &now);
    if (code != 0 && !IsNotFound(code)) return CallFailure(code);
    *still = code == 0 && now.SameFile(held);
    return Outcome::Ok();
  }
  Outcome Delete(const std::string& name) override { return Answer(RemoveNameHeld(held_, dir_, name)); }

 private:
  std::string dir_;
  File held_;
};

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
  Outcome HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) override {
    File folder;
    if (Code code = HoldFolderOpen(dir, &folder)) return CallFailure(code);
    *held = std::make_unique<SystemHeldFolder>(dir, std::move(folder));
    return Outcome::Ok();
  }
  Outcome SameFile(const std::string& a, const std::string& b, bool* same) override {
    return SameFileByIdentity(a, b, same);
  }

 private:
  std::shared_ptr<FarCalls> calls_;
};

}  // namespace

Outcome InspectByIdentity(const std::string& path, PathFacts* facts) {
  *facts = PathFacts{};
  Facts found;
  if (const Code code = copy_calls::Identify(path, &found)) {
    // The empty text, a missing name or a missing folder on the way.
    return IsNotFound(code) ? Outcome::Ok() : CallFailure(code);
  }
  facts->kind = found.plain ? PathKind::kPlainFile : found.directory ? PathKind::kDirectory : PathKind::kOther;
  facts->size = found.size;
  facts->lastWrite = FileTime{std::chrono::seconds{found.written.seconds}};
  return Outcome::Ok();
}

Outcome SameFileByIdentity(const std::string& a, const std::string& b, bool* same) {
  Facts first, second;
  const Code one = copy_calls::Identify(a, &first), other = copy_calls::Identify(b, &second);
  if (one == 0 && other == 0) {
    *same = first.SameFile(second);
    return Outcome::Ok();
  }
  if (one != 0 && !IsNotFound(one)) return CallFailure(one);
  if (other != 0 && !IsNotFound(other)) return CallFailure(other);
  // A file that is there and one that is not are two; two that are not yet
  // are one when they would have the same name in the same folder.
  *same = false;
  if (one == 0 || other == 0) return Outcome::Ok();
  const std::string nameA = NameUsed(a), nameB = NameUsed(b);
  const std::string folderA = FolderOf(nameA), folderB = FolderOf(nameB);
  if (!SameName(nameA.substr(folderA.size()), nameB.substr(folderB.size()))) return Outcome::Ok();
  if (Identify(folderA.empty() ? "." : folderA, &first) != 0 ||
      Identify(folderB.empty() ? "." : folderB, &second) != 0) {
    *same = folderA == folderB;
    return Outcome::Ok();
  }
  *same = first.SameFile(second);
  return Outcome::Ok();
}

std::unique_ptr<FileSystem> MakeSystemFileSystem(std::shared_ptr<FarCalls> calls) {
  return std::make_unique<SystemFileSystem>(std::move(calls));
}

}  // namespace kavelin
