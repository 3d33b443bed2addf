#include "copy/far_calls_file_system.h"

#include "copy/copy_faults.h"
#include "copy/far_file.h"
#include "copy/safe_copy.h"
#include "platform/call_failure.h"

namespace kavelin {
namespace {

// Makes `call` (which answers an Outcome and writes its findings into an
// Answer) on the caller's thread where `far` is false, else through
// `calls`: the answer is then the call's own, copied out once it came, or
// NoAnswer() when it did not come in time. `path` is for a test's faults.
template <typename Answer, typename Call>
Outcome Through(bool far, const std::string& path, FarCalls& calls, const std::shared_ptr<FileSystem>& next,
                Answer* answer, Call call) {
  if (!far) return call(*next, answer);
  struct Made {
    Outcome outcome;
    Answer answer{};
  };
  auto made = std::make_shared<Made>();
  const auto work = [made, next, call, path] {
    // On the worker, as the share's answer: a test's fault may keep it waiting.
    if (const CopyFault fault = CopyFaultAt(CopyStep::kFarCall, path); fault.code) {
      made->outcome = CallFailure(fault.code);
      return;
    }
    made->outcome = call(*next, &made->answer);
  };
  if (!calls.Make(work)) return NoAnswer();
  *answer = std::move(made->answer);
  return made->outcome;
}

// A folder on a share, held: each of its calls through the FarCalls, and
// its close left to a worker.
class FarHeldFolder : public HeldFolder {
 public:
  FarHeldFolder(std::string dir, std::shared_ptr<HeldFolder> held, std::shared_ptr<FarCalls> calls)
      : dir_(std::move(dir)), held_(std::move(held)), calls_(std::move(calls)) {}
  ~FarHeldFolder() override {
    calls_->Leave([held = std::move(held_)]() mutable { held.reset(); });
  }
  Outcome List(std::vector<std::string>* names) override {
    return Call(dir_, names, [](HeldFolder& folder, std::vector<std::string>* found) { return folder.List(found); });
  }
  Outcome StillAtItsPath(bool* still) override {
    return Call(dir_, still, [](HeldFolder& folder, bool* found) { return folder.StillAtItsPath(found); });
  }
  Outcome Delete(const std::string& name) override {
    bool unused = false;
    return Call(dir_ + name, &unused, [name](HeldFolder& folder, bool*) { return folder.Delete(name); });
  }

 private:
  template <typename Answer, typename Work>
  Outcome Call(const std::string& path, Answer* answer, Work work) {
    struct Made {
      Outcome outcome;
      Answer answer{};
    };
    auto made = std::make_shared<Made>();
    const auto job = [made, held = held_, work, path] {
      if (const CopyFault fault = CopyFaultAt(CopyStep::kFarCall, path); fault.code) {
        made->outcome = CallFailure(fault.code);
        return;
      }
      made->outcome = work(*held, &made->answer);
    };
    if (!calls_->Make(job)) return NoAnswer();
    *answer = std::move(made->answer);
    return made->outcome;
  }

  std::string dir_;
  std::shared_ptr<HeldFolder> held_;
  std::shared_ptr<FarCalls> calls_;
};

}  // namespace

bool FarCallsFileSystem::Afar(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto known = afar_.find(path); known != afar_.end()) return known->second;
  }
  const bool afar = LiesAfar(path);
  std::lock_guard<std::mutex> lock(mutex_);
  afar_.emplace(path, afar);
  return afar;
}

Outcome FarCallsFileSystem::Inspect(const std::string& path, PathFacts* facts) {
  return Through(Afar(path), path, *calls_, next_, facts,
                 [path](FileSystem& fs, PathFacts* found) { return fs.Inspect(path, found); });
}

Outcome FarCallsFileSystem::CopyFile(const std::string& existing, const std::string& target, CopyMode mode) {
  const bool sourceAfar = Afar(existing), targetAfar = Afar(target);
  if (!sourceAfar && !targetAfar) return next_->CopyFile(existing, target, mode);
  auto turn = std::make_shared<CopyTurn>();
  bool unused = false;
  Outcome copied = Through(true, existing + "\n" + target, *calls_, next_, &unused,
                           [existing, target, mode, turn](FileSystem& fs, bool*) {
                             const CopyTurnOnThisThread onThisThread(turn);
                             return fs.CopyFile(existing, target, mode);
                           });
  if (copied || copied.reason != NoAnswer().reason) return copied;
  // Not answered in time: the copy, should it go on, changes nothing now,
  // unless it had begun to put its file in place.
  if (!turn->GiveUp()) copied.reason += " (die Datei wurde dabei vielleicht ersetzt)";
  // A share that did not answer is the server's when only the server's file lies there.
  if (sourceAfar && !targetAfar) copied.atSource = true;
  return copied;
}

Outcome FarCallsFileSystem::PlanCopy(const std::string& existing, const std::string& target, CopyMode mode,
                                     CopyPlan* plan) {
  const bool sourceAfar = Afar(existing), targetAfar = Afar(target);
  Outcome planned = Through(
      sourceAfar || targetAfar, existing + "\n" + target, *calls_, next_, plan,
      [existing, target, mode](FileSystem& fs, CopyPlan* found) { return fs.PlanCopy(existing, target, mode, found); });
  if (!planned && sourceAfar && !targetAfar && planned.reason == NoAnswer().reason) planned.atSource = true;
  return planned;
}

Outcome FarCallsFileSystem::ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) {
  struct Time {
    FileTime written{};
    std::uint64_t size = 0;
  } time;
  Outcome read = Through(Afar(path), path, *calls_, next_, &time, [path](FileSystem& fs, Time* found) {
    return fs.ReadLastWriteTime(path, &found->written, &found->size);
  });
  if (read) {
    *written = time.written;
    *size = time.size;
  }
  return read;
}

Outcome FarCallsFileSystem::MakeDirectory(const std::string& path) {
  bool unused = false;
  return Through(Afar(path), path, *calls_, next_, &unused,
                 [path](FileSystem& fs, bool*) { return fs.MakeDirectory(path); });
}

Outcome FarCallsFileSystem::DeleteFile(const std::string& path) {
  bool unused = false;
  // A delete takes the name away, never following a link: its folder decides
  // (the thousands of names of a full plot folder share one answer).
  return Through(Afar(copy_calls::FolderOf(path)), path, *calls_, next_, &unused,
                 [path](FileSystem& fs, bool*) { return fs.DeleteFile(path); });
}

Outcome FarCallsFileSystem::ListPlainFiles(const std::string& dir, std::vector<std::string>* names) {
  return Through(Afar(dir), dir, *calls_, next_, names,
                 [dir](FileSystem& fs, std::vector<std::string>* found) { return fs.ListPlainFiles(dir, found); });
}

Outcome FarCallsFileSystem::CreateEmptyFile(const std::string& path) {
  bool unused = false;
  return Through(Afar(path), path, *calls_, next_, &unused,
                 [path](FileSystem& fs, bool*) { return fs.CreateEmptyFile(path); });
}

Outcome FarCallsFileSystem::SameFile(const std::string& a, const std::string& b, bool* same) {
  return Through(Afar(a) || Afar(b), a + "\n" + b, *calls_, next_, same,
                 [a, b](FileSystem& fs, bool* found) { return fs.SameFile(a, b, found); });
}

}  // namespace kavelin

namespace kavelin {

Outcome FarCallsFileSystem::HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) {
  if (!Afar(dir)) return next_->HoldFolder(dir, held);
  std::shared_ptr<HeldFolder> made;
  Outcome opened = Through(true, dir, *calls_, next_, &made, [dir](FileSystem& fs, std::shared_ptr<HeldFolder>* found) {
    std::unique_ptr<HeldFolder> folder;
    Outcome result = fs.HoldFolder(dir, &folder);
    *found = std::move(folder);
    return result;
  });
  if (opened) *held = std::make_unique<FarHeldFolder>(dir, std::move(made), calls_);
  return opened;
}

}  // namespace kavelin
