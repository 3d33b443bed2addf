// The crash-safe copy (see safe_copy.h), once for every system; the calls it
// is built from are in copy_calls_<system>.cpp.
//
// What a copy killed as it reaches a step leaves (the next copy into the
// folder removes every leftover, names of the form kTemporaryPrefix only):
//   writing, flushing the temporary   target old, .bak as it was, the temporary
//   the old file's second name        the same
//   the rename into place             the same, and the old file's second name
//   the rename over .bak              target new, .bak the older generation,
//                                     the replaced file under its temporary name
#include "copy/safe_copy.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "copy/copy_decision.h"
#include "copy/copy_source.h"
#include "copy/far_file.h"
#include "copy/held_still.h"
#include "copy/temporary_files.h"
#include "platform/system_reason.h"

namespace kavelin {
namespace {

using namespace copy_calls;

Code Faulted(CopyStep step, const std::string& path) { return CopyFaultAt(step, path).code; }

// A call that another program keeps from succeeding for a moment (an open
// of a source being written, a rename over a target held open) is made again
// after a pause, this many times in all.
constexpr int kBusyAttempts = 5;
constexpr auto kBusyPause = std::chrono::milliseconds(200);
// Another program that holds the target's folder locked is waited for this
// long: a stuck process must not stall every login.
constexpr auto kFolderPatience = std::chrono::seconds(10);
// The turn of the copies on this thread, where a worker makes them.
thread_local std::shared_ptr<CopyTurn> turnOnThisThread;
constexpr std::size_t kChunk = 1 << 20;
// Opens of a target that keeps appearing between the open and the look.
constexpr int kAppearedAttempts = 3;

// A call that another program may keep from succeeding for a moment: made
// again after a pause while `passing` says so, a few times at most.
template <typename Call, typename Passing>
Code WithPatience(Call call, Passing passing) {
  for (int attempt = 1;; ++attempt) {
    const Code code = call();
    if (code == 0 || !passing(code) || attempt == kBusyAttempts) return code;
    std::this_thread::sleep_for(kBusyPause);
  }
}

// A replacement refused: the system's reason, and the programs that hold
// the target open where the system names them.
Outcome HeldFailure(Code code, const std::string& target) {
  Outcome failed = CallFailure(code);
  if (IsHeldOpen(code, target)) {
    if (const std::string holders = HoldersOf(target); !holders.empty()) failed.reason += " (offen in " + holders + ")";
  }
  return failed;
}

// Whether the target may be replaced: another start's look at it or a
// scanner's lets go within moments, and is waited for.
Outcome MayBeReplaced(const std::string& target) {
  const auto held = [&](Code refused) { return IsHeldOpen(refused, target); };
  if (Code code = WithPatience([&] { return MayReplace(target); }, held)) return HeldFailure(code, target);
  return Outcome::Ok();
}

// The folder's lock, waited for at most kFolderPatience and never beyond
// `until` (the start's deadline): another user's program that holds it must
// not hold the start longer than a share that does not answer.
Outcome LockWithin(const std::string& folder, Deadline::Clock::time_point until, FolderLock* lock) {
  const auto now = Deadline::Clock::now();
  const auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::clamp<Deadline::Clock::duration>(until - now, Deadline::Clock::duration::zero(), kFolderPatience));
  const Code code = LockFolder(folder, patience, lock);
  // A folder one may write to but not read keeps its files all the same:
  // only the lock is lost, and every other check of the copy stays.
  if (code == 0 || IsFolderNotReadable(code)) return Outcome::Ok();
  if (code == TimedOut()) {
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(Deadline::Clock::now() - now).count();
    return Outcome::Failed("der Ordner " + folder + " ist seit " + std::to_string(waited) +
                           " s von einem anderen Programm gesperrt");
  }
  return CallFailure(code);
}

// A buffer for a file of `size` bytes: a chunk at most, one byte more than
// the file where it is smaller (its end is then found in the same read),
// and not cleared first: a start copies small files, and clearing a
// megabyte for each would cost more than the copy.
struct Buffer {
  explicit Buffer(std::uint64_t size) : size(size < kChunk ? static_cast<std::size_t>(size) + 1 : kChunk) {}
  std::size_t size;
  std::unique_ptr<char[]> bytes{new char[size]};
};

// Whether `a` and `target`, both of `size` bytes, hold the same bytes, read
// from their starts (`target` is just opened: it stands at its start).
bool SameBytes(Source& a, File& target, std::uint64_t size) {
  FileSource b(target);
  if (a.Rewind() != 0) return false;
  Buffer ours(size), theirs(size);
  for (;;) {
    std::size_t got = 0, have = 0;
    if (ReadFully(a, ours.bytes.get(), ours.size, &got) != 0 ||
        ReadFully(b, theirs.bytes.get(), theirs.size, &have) != 0) {
      return false;
    }
    if (got != have || std::memcmp(ours.bytes.get(), theirs.bytes.get(), got) != 0) return false;
    if (got < ours.size) return true;
  }
}

// What the target holds against the source's bytes (read from `reference`)
// and facts.
struct Judgement : TargetJudgement {
  Facts facts;  // of the target, when it was looked at
};

// The target as it is now. Times compare to the second: a file system that
// keeps whole seconds would otherwise have a target rewritten at every copy.
Judgement Judge(Source& reference, const Facts& source, const std::string& target) {
  Judgement judged;
  File existing;
  for (int attempt = 1;; ++attempt) {
    Code code = Faulted(CopyStep::kOpenTarget, target);
    if (code == 0 && (code = OpenTarget(target, &existing)) == 0) break;
    judged.exists = NameExists(target);
    // Not there at the open, there now: another start has just put it in
    // place, and it is whole; it is looked at, not taken for unreadable.
    if (!IsNotFound(code) || !judged.exists || attempt == kAppearedAttempts) return judged;
  }
  if (existing.Look(&judged.facts) != 0) {
    judged.exists = NameExists(target);
    return judged;
  }
  judged.exists = judged.looked = true;
  judged.plain = judged.facts.plain;
  judged.directory = judged.facts.directory;
  judged.sameBytes =
      judged.facts.plain && judged.facts.size == source.size && SameBytes(reference, existing, source.size);
  judged.inStep = judged.sameBytes && judged.facts.written.seconds == source.written.seconds &&
                  judged.facts.mode == ModeInPlaceOf(source.mode, judged.facts.mode);
  return judged;
}

// The bytes of `from` into `to`; `*copied` counts them.
Outcome CopyContent(Source& from, File& to, std::uint64_t size, std::uint64_t* copied) {
  Buffer buffer(size);
  *copied = 0;
  for (;;) {
    std::size_t got = 0;
    if (Code code = FaultedRead(from, buffer.bytes.get(), buffer.size, &got)) return CallFailure(code).AtSource();
    if (got == 0) return Outcome::Ok();
    if (Code code = Faulted(CopyStep::kWrite, ""); code || (code = to.Write(buffer.bytes.get(), got))) {
      return CallFailure(code);
    }
    *copied += got;
  }
}

// The old file under a second, temporary name, made under the folder's lock
// just before the new file takes the target's name: a hard link where the
// system allows it (no byte copied, nothing waits for the disk), else a
// crash-safe copy. Renamed over "<target>.bak" once the new file is in
// place; removed again when it never gets there.
class PreviousVersion {
 public:
  PreviousVersion(const std::string& folder, const std::unique_lock<std::timed_mutex>& inProgress)
      : folder_(folder), inProgress_(inProgress) {}
  ~PreviousVersion() { Drop(); }

  Outcome Keep(const std::string& target, const Facts& old) {
    name_ = TemporaryPath(folder_);
    if (Code fault = Faulted(CopyStep::kSecondName, name_)) {
      name_.clear();
      return CallFailure(fault);
    }
    Code code = HardLink(target, name_);
    if (code == 0) {
      InProgress::Files().Add(inProgress_, name_, nullptr);
      return Outcome::Ok();
    }
    copied_ = true;
    if ((code = CreateUniqueTemporary(folder_, &copy_, &name_)) != 0) return CallFailure(code);
    InProgress::Files().Add(inProgress_, name_, &copy_);
    File original;
    std::uint64_t copied = 0;
    FileSource originalBytes(original);
    Outcome result = (code = OpenTarget(target, &original)) != 0 ? CallFailure(code)
                                                                 : CopyContent(originalBytes, copy_, old.size, &copied);
    if (result && (code = copy_.TakeStamp(old)) != 0) result = CallFailure(code);
    if (result && (code = copy_.TakeOwner(old)) != 0) result = CallFailure(code);
    if (result && (code = copy_.Flush()) != 0) result = CallFailure(code);
    result.atSource = false;  // the old file is local
    return result;
  }
  // Its name becomes "<target>.bak" (renamed over it, never written through
  // whatever that name leads to).
  Code BecomeBackup(const std::string& target) {
    Code code = Faulted(CopyStep::kBackupRename, target + kBackupSuffix);
    if (code == 0) code = RenameOver(copied_ ? &copy_ : nullptr, name_, target + kBackupSuffix, true, true);
    if (code == 0) Forget();
    return code;
  }
  // Its name goes back to the target: the old file as it was.
  Code Restore(const std::string& target) {
    const Code code = RenameOver(copied_ ? &copy_ : nullptr, name_, target, true, false);
    if (code == 0) Forget();
    return code;
  }

 private:
  void Forget() {
    InProgress::Files().Drop(inProgress_, name_);
    name_.clear();
  }
  // The second name goes; the file keeps its other one.
  void Drop() {
    if (name_.empty()) return;
    if (copied_) {
      Discard(copy_, name_);
    } else {
      Remove(name_);
    }
    Forget();
  }

  const std::string& folder_;
  const std::unique_lock<std::timed_mutex>& inProgress_;
  std::string name_;
  bool copied_ = false;
  File copy_;
};

// Whether "<target>.bak" can take the old file: a folder of that name cannot
// be renamed over (a link, a FIFO or a file can: the name is replaced, never
// written through), and then nothing is replaced, as when any backup fails.
Outcome BackupPlaceFree(const std::string& target) {
  Facts there;
  if (LookAtTarget(target + kBackupSuffix, &there) != 0 || !there.directory) return Outcome::Ok();
  return Outcome::Failed("Sicherungskopie " + target + kBackupSuffix + " nicht möglich: " + NotAFile(true).reason);
}

// Only the plan: what else the copy would meet before it writes (a folder
// that is not there, a target that may not be replaced), without a write.
Outcome Plan(CopyPlan plan, const std::string& target, bool failIfExists, const CopyOptions& options) {
  const std::string folder = FolderOf(target);
  {
    FolderLock lock;
    if (Outcome locked = LockWithin(folder, options.lockUntil, &lock); !locked) return locked;
  }
  // The copy would make its temporary file there.
  if (Code code = MayWriteIn(folder)) return CallFailure(code);
  if (!failIfExists) {
    if (Outcome may = MayBeReplaced(target); !may) return may;
  }
  if (plan == CopyPlan::kReplace && options.mode == CopyMode::kReplaceKeepingBackup) {
    if (Outcome free = BackupPlaceFree(target); !free) return free;
  }
  *options.planOnly = plan;
  return Outcome::Ok();
}

// Fill and check: the bytes into a temporary file beside the target, the
// look after reading, the source's time, down to the disk.
// `*changedWhileRead` says the source changed while it was read.
// The folder's lock is taken first and held on into the commit (the other
// starts of this workstation wait for the flush: one lock instead of two).
Outcome FillAndCheck(Source& source, const Facts& opened, const std::string& folder,
                     Deadline::Clock::time_point lockUntil, FolderLock* lock, Temporary* temp, bool* changedWhileRead) {
  // Under the folder's lock the sweep for abandoned files and the making of
  // this one (held at once) happen together: no other start ever sees it
  // free and takes it for abandoned.
  if (Outcome locked = LockWithin(folder, lockUntil, lock); !locked) return locked;
  RemoveAbandonedTemporaries(*lock, folder);
  if (Code code = temp->Create(folder)) return CallFailure(code);
  if (Code code = source.Rewind()) return CallFailure(code).AtSource();
  std::uint64_t copied = 0;
  if (Outcome result = CopyContent(source, temp->file(), opened.size, &copied); !result) return result;
  // The look after reading: a save in place, a truncation, a rename.
  Facts after;
  if (Code code = source.LookAfterReading(opened, &after)) return CallFailure(code).AtSource();
  const bool faultedChange = Faulted(CopyStep::kLookAfterReading, "") != 0;
  if (copied != opened.size || Changed(opened, after) || faultedChange) {
    *changedWhileRead = true;
    return Outcome::Failed("die Datei auf dem Server ändert sich gerade (wird gespeichert)").AtSource();
  }
  if (Code code = Faulted(CopyStep::kStamp, temp->path()); code || (code = temp->file().TakeStamp(opened))) {
    return CallFailure(code);
  }
  if (Code code = Faulted(CopyStep::kFlush, temp->path()); code || (code = temp->file().Flush())) {
    return CallFailure(code);
  }
  return Outcome::Ok();
}

// The target judged again, as it is now: another start may have put a file
// there since it was judged first.
Judgement JudgeAgain(Temporary& temp, const Facts& opened, const Judgement& before, const std::string& target) {
  Facts current;
  const bool lookedAgain = LookAtTarget(target, &current) == 0;
  if (lookedAgain == before.exists && (!lookedAgain || !Changed(before.facts, current))) return before;
  FileSource written(temp.file());
  return Judge(written, opened, target);
}

// The filled temporary file in the target's place, the old file (when asked
// for and not the same bytes) as "<target>.bak": what the target keeps of
// the old file first, then the registry's lock, the old file's second name,
// the rename, and the second name renamed over the backup.
Outcome PutInPlace(Temporary& temp, const Facts& opened, const Judgement& now, const std::string& target,
                   CopyMode mode) {
  const bool failIfExists = mode == CopyMode::kCreateOnly;
  const std::string folder = FolderOf(target);
  // A replaced file keeps its owner, a new one takes its folder's: a start
  // run as root (a login script of the system's) must not take a user's
  // files from them. On Windows a replaced file stays hidden or system.
  Facts owner = now.facts;
  if (now.exists || Identify(folder.empty() ? "." : folder, &owner) == 0) {
    if (Code code = temp.file().TakeOwner(owner)) return CallFailure(code);
  }
  if (now.exists && ModeInPlaceOf(opened.mode, now.facts.mode) != opened.mode) {
    Facts stamped = opened;
    stamped.mode = ModeInPlaceOf(opened.mode, now.facts.mode);
    if (Code code = temp.file().TakeStamp(stamped)) return CallFailure(code);
  }
  // Whoever waited for this copy may have given up: then nothing changes.
  if (turnOnThisThread && !turnOnThisThread->BeginCommit()) return NoAnswer();
  auto inProgress = InProgress::Files().Lock();
  CommitRecord record(target);
  // The old file keeps a second name until the new one has taken its place:
  // "<target>.bak" is replaced only then, so that a replacement that fails
  // leaves the backup as it was.
  PreviousVersion previous(folder, inProgress);
  const bool backup = mode == CopyMode::kReplaceKeepingBackup && now.exists && now.facts.plain && !now.sameBytes;
  if (backup) {
    if (Outcome free = BackupPlaceFree(target); !free) return free;
    record.Reached(InProgress::Step::kKeepingOld);
    if (Outcome kept = previous.Keep(target, now.facts); !kept) {
      return Outcome::Failed("Sicherungskopie " + target + kBackupSuffix + " nicht möglich: " + kept.reason);
    }
  }
  // The rename itself is not forced to disk: after a crash the folder holds
  // either the old file or the complete new one, and both are whole. Where
  // an open target cannot be replaced, another start's look at it or a
  // scanner's lets go within moments; a program that keeps it open does not,
  // and the old file stays.
  record.Reached(InProgress::Step::kPlacing);
  const auto held = [&](Code refused) { return IsHeldOpen(refused, target); };
  if (Code code = WithPatience(
          [&] {
            const Code fault = Faulted(CopyStep::kRename, target);
            return fault ? fault : RenameOver(&temp.file(), temp.path(), target, !failIfExists, false);
          },
          held)) {
    if (failIfExists && code == AlreadyExists()) {
      // Made meanwhile by a program that does not take the folder's lock.
      FileSource written(temp.file());
      if (MadeByAnother(Judge(written, opened, target), failIfExists)) return Outcome::Ok();
    }
    return HeldFailure(code, target);
  }
  temp.Placed();
  record.Reached(InProgress::Step::kPlaced);
  if (backup) {
    if (Code code = previous.BecomeBackup(target)) {
      // The old file takes its name back: nothing is replaced, as promised
      // when no backup can be made. (Windows replaces no file that is open,
      // the new one through this copy's own handle included.)
      temp.file().Close();
      const Code restored = previous.Restore(target);
      return Outcome::Failed("Sicherungskopie " + target + kBackupSuffix + " nicht möglich: " + SystemReason(code) +
                             (restored ? "; die neue Datei steht schon an ihrem Platz" : ""));
    }
  }
  record.Reached(InProgress::Step::kDone);
  inProgress.unlock();
  if (Code code = temp.file().Close()) return CallFailure(code);
  return Outcome::Ok();
}

// Commit, under the folder's lock (held since the fill): the filled
// temporary file takes the target's name, the old file becomes the backup.
// Another start may have replaced the target meanwhile: what is there now
// decides, so that the backup is the file this copy replaces.
Outcome Commit(Temporary& temp, const Facts& opened, const Judgement& before, const std::string& target,
               CopyMode mode) {
  const bool failIfExists = mode == CopyMode::kCreateOnly;
  const Judgement now = JudgeAgain(temp, opened, before, target);
  if (PlanFor(now, failIfExists) == CopyPlan::kLeave) return Outcome::Ok();
  if (Outcome may = MayGoOn(now, failIfExists); !may) return may;
  if (!failIfExists) {
    if (Outcome may = MayBeReplaced(target); !may) return may;
  }
  return PutInPlace(temp, opened, now, target, mode);
}

// One attempt, in three phases: prepare (the target judged: one in step is
// left as it is), fill and check, commit. `*changedWhileRead` says the
// source changed while it was read; nothing is put in place then, for the
// copy would carry the source's time with bytes it never had at that time.
Outcome CopyOnce(Source& source, const Facts& opened, const std::string& target, const CopyOptions& options,
                 bool* changedWhileRead) {
  *changedWhileRead = false;
  const bool failIfExists = options.mode == CopyMode::kCreateOnly;
  const Judgement before = Judge(source, opened, target);
  const CopyPlan plan = PlanFor(before, failIfExists);
  if (plan == CopyPlan::kLeave) {
    if (options.planOnly) *options.planOnly = plan;
    return Outcome::Ok();
  }
  if (Outcome may = MayGoOn(before, failIfExists); !may) return may;
  if (options.planOnly) return Plan(plan, target, failIfExists, options);
  bool outdated = false;
  if (Outcome may = source.MayWrite(&outdated); !may || outdated) return may;
  // Released after the temporary file, which it keeps from being swept.
  FolderLock lock;
  Temporary temp;
  if (Outcome filled =
          FillAndCheck(source, opened, FolderOf(target), options.lockUntil, &lock, &temp, changedWhileRead);
      !filled) {
    return filled;
  }
  return Commit(temp, opened, before, target, options.mode);
}

}  // namespace

namespace {

Outcome CopyFromSource(Source& source, const Facts& opened, const std::string& linkOrTarget,
                       const CopyOptions& options) {
  // A device's name where a file belongs (NUL, COM1): nothing to judge or
  // write, for the copy and its plan alike.
  if (IsDeviceName(linkOrTarget)) return Outcome::Failed("ist keine Datei, sondern ein Gerät");
  std::string target;
  bool dangling = false;
  if (Code code = ResolveTarget(NameUsed(linkOrTarget), &target, &dangling)) {
    if (dangling) return Outcome::Failed("die Verknüpfung zeigt auf nichts: " + SystemReason(code));
    return CallFailure(code);
  }
  // The server's file being saved: a little later it may hold still, and
  // is looked at again.
  Facts facts = opened;
  bool first = true;
  return WhileChanging([&](bool* changedWhileRead) -> Outcome {
    if (!std::exchange(first, false)) {
      if (Code code = source.Look(&facts)) return CallFailure(code).AtSource();
    }
    if (!facts.plain) return NotAFile(facts).AtSource();
    return CopyOnce(source, facts, target, options, changedWhileRead);
  });
}

}  // namespace

Outcome NotAFile(const Facts& facts) { return NotAFile(facts.directory); }

Outcome SafeCopyFrom(File& source, const Facts& opened, const std::string& target, const CopyOptions& options) {
  FileSource bytes(source);
  return CopyFromSource(bytes, opened, target, options);
}

Outcome SafeCopyFromBytes(std::string_view bytes, const Facts& facts, const std::string& target,
                          const CopyOptions& options, const HeldStillQuestion& heldStill, bool* outdated) {
  BytesSource source(bytes, facts, heldStill);
  Outcome result = CopyFromSource(source, facts, target, options);
  *outdated = source.Outdated();
  return result;
}

Outcome SafeCopy(const std::string& existing, const std::string& target, const CopyOptions& options) {
  // Others may read the source meanwhile; on Windows they may not write it,
  // and an editor that holds it open for writing is waited for a little.
  File source;
  if (Code code = WithPatience([&] { return OpenSource(existing, &source); }, IsBusy)) {
    return CallFailure(code).AtSource();
  }
  Facts opened;
  if (Code code = source.Look(&opened)) return CallFailure(code).AtSource();
  return SafeCopyFrom(source, opened, target, options);
}

Outcome SafeCopyFromFar(const std::string& existing, const std::string& target, const CopyOptions& options,
                        FarCalls& calls) {
  FarFile source(calls);
  if (Code code = WithPatience([&] { return source.Open(existing); }, IsBusy)) return CallFailure(code).AtSource();
  Facts opened;
  if (Code code = source.Look(&opened)) return CallFailure(code).AtSource();
  FarSource bytes(source);
  return CopyFromSource(bytes, opened, target, options);
}

Outcome SafeCopyFromFarFile(FarFile& source, const Facts& opened, const std::string& target,
                            const CopyOptions& options) {
  FarSource bytes(source);
  return CopyFromSource(bytes, opened, target, options);
}

namespace {

constexpr int kRunning = 0, kCommitting = 1, kGivenUp = 2;

}  // namespace

bool CopyTurn::BeginCommit() {
  int running = kRunning;
  return state_.compare_exchange_strong(running, kCommitting) || running == kCommitting;
}

bool CopyTurn::GiveUp() {
  int running = kRunning;
  return state_.compare_exchange_strong(running, kGivenUp) || running == kGivenUp;
}

CopyTurnOnThisThread::CopyTurnOnThisThread(std::shared_ptr<CopyTurn> turn) { turnOnThisThread = std::move(turn); }
CopyTurnOnThisThread::~CopyTurnOnThisThread() { turnOnThisThread.reset(); }

}  // namespace kavelin
