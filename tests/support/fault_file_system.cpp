#include "support/fault_file_system.h"

#include <algorithm>

#include "platform/paths.h"

namespace kavelin::testing {

const char* FileOpName(FileOp op) {
  switch (op) {
    case FileOp::Inspect: return "Inspect";
    case FileOp::CopyFrom: return "CopyFrom";
    case FileOp::Copy: return "Copy";
    case FileOp::LastWriteTime: return "LastWriteTime";
    case FileOp::MakeDirectory: return "MakeDirectory";
    case FileOp::Delete: return "Delete";
    case FileOp::List: return "List";
    case FileOp::ReadStill: return "ReadStill";
    case FileOp::CreateEmpty: return "CreateEmpty";
  }
  return "?";
}

namespace {

Outcome Injected() { return Outcome::Failed(FaultFileSystem::kReason); }

}  // namespace

void FaultFileSystem::Fail(FileOp op, std::string pathPart, int nth) {
  rules_.push_back({op, std::move(pathPart), nth});
}

void FaultFileSystem::FailCallNumber(std::size_t index) { failingIndexes_.push_back(index); }

namespace {

// Tests name path parts with "/"; on Windows the paths have "\" instead.
bool HasPart(const std::string& path, const std::string& part) {
  std::string slashed = path;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return slashed.find(part) != std::string::npos;
}

}  // namespace

int FaultFileSystem::Count(FileOp op, const std::string& pathPart) const {
  return static_cast<int>(std::count_if(journal_.begin(), journal_.end(), [&](const FileCall& call) {
    return call.op == op && HasPart(call.path, pathPart);
  }));
}

bool FaultFileSystem::Intercept(FileOp op, const std::string& path) {
  std::size_t index = journal_.size();
  journal_.push_back({op, path});
  if (beforeCall) beforeCall(journal_.back());
  bool fail = std::find(failingIndexes_.begin(), failingIndexes_.end(), index) != failingIndexes_.end();
  for (Rule& rule : rules_) {
    if (rule.op != op || !HasPart(path, rule.pathPart)) continue;
    ++rule.seen;
    if (rule.nth == 0 || rule.nth == rule.seen) fail = true;
  }
  return fail;
}

Outcome FaultFileSystem::Inspect(const std::string& path, PathFacts* facts) {
  return Intercept(FileOp::Inspect, path) ? Injected() : next_.Inspect(path, facts);
}

Outcome FaultFileSystem::CopyFile(const std::string& existing, const std::string& target, CopyMode mode) {
  if (Intercept(FileOp::CopyFrom, existing)) return Injected().AtSource();
  return Intercept(FileOp::Copy, target) ? Injected() : next_.CopyFile(existing, target, mode);
}

Outcome FaultFileSystem::ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) {
  return Intercept(FileOp::LastWriteTime, path) ? Injected() : next_.ReadLastWriteTime(path, written, size);
}

Outcome FaultFileSystem::MakeDirectory(const std::string& path) {
  return Intercept(FileOp::MakeDirectory, path) ? Injected() : next_.MakeDirectory(path);
}

Outcome FaultFileSystem::DeleteFile(const std::string& path) {
  return Intercept(FileOp::Delete, path) ? Injected() : next_.DeleteFile(path);
}

Outcome FaultFileSystem::ListPlainFiles(const std::string& dir, std::vector<std::string>* names) {
  return Intercept(FileOp::List, dir) ? Injected() : next_.ListPlainFiles(dir, names);
}

namespace {

class FaultHeldFolder : public HeldFolder {
 public:
  FaultHeldFolder(FaultFileSystem& fs, std::string dir, std::unique_ptr<HeldFolder> next)
      : fs_(fs), dir_(std::move(dir)), next_(std::move(next)) {}
  Outcome List(std::vector<std::string>* names) override {
    return fs_.Intercept(FileOp::List, dir_) ? Injected() : next_->List(names);
  }
  Outcome StillAtItsPath(bool* still) override { return next_->StillAtItsPath(still); }
  Outcome Delete(const std::string& name) override {
    return fs_.Intercept(FileOp::Delete, JoinPath(dir_, name)) ? Injected() : next_->Delete(name);
  }

 private:
  FaultFileSystem& fs_;
  std::string dir_;
  std::unique_ptr<HeldFolder> next_;
};

}  // namespace

Outcome FaultFileSystem::HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) {
  std::unique_ptr<HeldFolder> next;
  if (Outcome opened = next_.HoldFolder(dir, &next); !opened) return opened;
  *held = std::make_unique<FaultHeldFolder>(*this, dir, std::move(next));
  return Outcome::Ok();
}

Outcome FaultFileSystem::ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline,
                                   std::string* bytes) {
  return Intercept(FileOp::ReadStill, path) ? Injected() : next_.ReadStill(path, limit, deadline, bytes);
}

Outcome FaultFileSystem::CreateEmptyFile(const std::string& path) {
  return Intercept(FileOp::CreateEmpty, path) ? Injected() : next_.CreateEmptyFile(path);
}

}  // namespace kavelin::testing
