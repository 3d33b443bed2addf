#include "copy/kept_files.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "copy/far_calls_file_system.h"
#include "copy/far_file.h"
#include "copy/held_still.h"
#include "copy/read_ahead.h"
#include "copy/safe_copy.h"
#include "copy/system_file_system.h"
#include "platform/system_reason.h"

namespace kavelin {

using namespace copy_calls;

// What the first look at one file found. Written by its looking thread
// before it says `answered`, and only read from then on.
struct Found {
  Code code = 0;  // opening or looking failed
  Facts facts;    // as opened
  bool read = false;
  bool likelyInStep = false;  // read to be compared, and looks like its local copy
  // The whole file, when it was read ahead: not cleared first (a 64 MiB
  // config.pro would pay for the zeros and their page faults as much as for
  // the read).
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  bool localLooked = false;  // `local` is what its local copy showed at that look
  Facts local;
  // Too large to be read ahead, and to be copied: held open for reading, so
  // that a copy streams it from this very file.
  bool streams = false;
};

namespace {

// What all the looks of one KeepOpen share with the run.
struct Waiting {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t unanswered = 0;  // KeepOpen is woken only by the last answer
};

// Whether the local copy `path` is a file with the size and last-write
// second of the server's; what it showed is kept in `*found`.
bool LooksLike(const std::string& path, Found* found) {
  if (path.empty()) return false;
  File file;
  found->localLooked = OpenTarget(path, &file) == 0 && file.Look(&found->local) == 0;
  const Facts& local = found->local;
  return found->localLooked && local.plain && local.size == found->facts.size &&
         local.written.seconds == found->facts.written.seconds;
}

// The first look: open, take what the open brought back, and read the bytes
// unless a copy of them is not wanted. The size is known: no read for the end.
// Whether a file read to be compared is likely in step is asked only by a
// looking thread, which would otherwise look after reading at once.
// A file whose bytes are wanted only for a local copy that differs (a
// config.pro) is first only held (HoldSource: on a share the lookup of its
// path, no open and no close): where the local copy has its size and second,
// as at most starts, that is all; otherwise the very file held is opened for
// reading (OpenHeld), without its path looked up again. Should that fail, it
// is not read ahead, and a copy reads the path, as for any such file.
void LookAt(const FileToKeep& kept, bool byThread, File* file, Found* found) {
  const std::string& path = kept.path;
  const bool onlyHeld = !kept.compared && !kept.unlessLike.empty();
  found->code = onlyHeld ? HoldSource(path, file) : OpenSource(path, file);
  if (found->code == 0) found->code = file->LookAsOpened(&found->facts);
  if (found->code != 0 || !found->facts.plain) return;
  const bool alike = (byThread || !kept.compared) && LooksLike(kept.unlessLike, found);
  if (!ReadsAhead(true, found->facts.size, true, false)) {
    // Too large to be read ahead: a copy streams it, a buffer at a time,
    // from this very file.
    found->streams = Streams(true, found->facts.size, kept.compared, alike) && (!onlyHeld || OpenHeld(file) == 0);
    return;
  }
  if (onlyHeld && (!ReadsAhead(true, found->facts.size, false, alike) || OpenHeld(file) != 0)) return;
  if (!ReadsAhead(true, found->facts.size, kept.compared, alike)) return;
  const std::size_t size = static_cast<std::size_t>(found->facts.size);
  auto bytes = std::make_unique_for_overwrite<char[]>(size);
  std::size_t at = 0;
  while (at < size) {
    std::size_t got = 0;
    const CopyFault fault = CopyFaultAt(CopyStep::kRead, path);
    const std::size_t wanted = size - at;
    if (fault.code || fault.atEnd ||
        file->Read(bytes.get() + at, wanted > fault.shortBy ? wanted - fault.shortBy : 1, &got) != 0 || got == 0) {
      return;
    }
    at += got;
  }
  found->bytes = std::move(bytes);
  found->size = size;
  found->read = true;
  found->likelyInStep = alike;
}

// Whether the bytes read ahead are those of the facts the open showed.
bool StillAsRead(File& file, const std::string& path, const Found& found) {
  Facts after;
  return !found.read || (CopyFaultAt(CopyStep::kLookAfterReading, path).code == 0 &&
                         LookAfterReading(file, found.facts, &after) == 0 && !Changed(found.facts, after));
}

// The first look at a kept file, by whoever makes it. Where holding the file
// keeps an editor on the server from saving it, the look after reading
// follows at once and the file is closed: true then, with `*still` its answer.
bool FirstLook(const FileToKeep& kept, bool byThread, File* file, Found* found, bool* still) {
  LookAt(kept, byThread, file, found);
  if (!HoldingBlocksReplacement()) return false;
  *still = StillAsRead(*file, kept.path, *found);
  file->Close();
  return true;
}

}  // namespace

// One kept file, shared by the run and its looking thread, which opens and
// closes the file. Everything but `found` is guarded by the waiting's mutex.
// A file on a local disk is looked at by the run itself, and has no thread.
struct KeepingFileSystem::Look {
  std::shared_ptr<Waiting> waiting;
  Found found;
  bool answered = false;
  bool wanted = false;   // a copy waits for the look after reading
  bool letGo = false;    // the run is done with the file
  bool settled = false;  // the look after reading is made
  bool heldStill = false;
  bool finished = false;  // the thread is at its end
  bool byTheRun = false;  // looked at without a thread: `file` is the run's
  File file;
  std::string path;
  // A file that streams, handed over by its thread for the first copy; the
  // calls it closes through outlive it.
  std::shared_ptr<FarCalls> streamCalls;
  std::unique_ptr<FarFile> stream;
};

namespace {

// The looking thread. It answers once it has read, and makes the look after
// reading while the run goes on: a run that copies the bytes then waits
// only for what is left of it. A file likely in step is looked at again
// only when a copy asks for it (it mostly is in step, and nobody asks).
// Where holding the file keeps an editor on the server from saving it, the
// look follows the reading before the answer (FirstLook).
void KeepLooking(const std::shared_ptr<KeepingFileSystem::Look>& look, const FileToKeep& kept,
                 const std::shared_ptr<FarCalls>& calls) {
  File file;
  Found found;
  bool still = false;
  const bool closeFirst = FirstLook(kept, true, &file, &found, &still);
  Waiting& waiting = *look->waiting;
  const bool onlyWhenAsked = found.likelyInStep;
  // The file to stream goes to the copy, its calls through the start's
  // FarCalls as this thread's were; its close is the copy's.
  std::unique_ptr<FarFile> stream;
  if (found.streams) {
    stream = std::make_unique<FarFile>(*calls);
    stream->Adopt(std::move(file), kept.path);
  }
  bool last = false;
  std::unique_lock<std::mutex> lock(waiting.mutex);
  if (stream) look->streamCalls = calls;
  look->stream = std::move(stream);
  look->found = std::move(found);
  look->answered = true;
  look->settled = look->finished = closeFirst;  // where it closed first, all is done
  look->heldStill = still;
  last = --waiting.unanswered == 0;
  lock.unlock();
  // Woken outside the lock: the waiter need not wait for it again.
  if (last) waiting.changed.notify_all();
  if (closeFirst) return;
  bool asked = true;
  if (onlyWhenAsked) {
    lock.lock();
    waiting.changed.wait(lock, [&] { return look->wanted || look->letGo; });
    asked = look->wanted;
    lock.unlock();
  }
  if (asked) {
    still = StillAsRead(file, kept.path, look->found);
    lock.lock();
    look->heldStill = still;
    look->settled = true;
    lock.unlock();
    waiting.changed.notify_all();
  }
  file.Close();  // nobody waits for it
  lock.lock();
  look->finished = true;
  lock.unlock();
  waiting.changed.notify_all();
}

}  // namespace

std::unique_ptr<FileSystem> MakeRealFileSystem(const Deadline& deadline) {
  auto calls = std::make_shared<FarCalls>(deadline);
  auto keeping = std::make_shared<KeepingFileSystem>(MakeSystemFileSystem(calls), calls);
  return std::make_unique<FarCallsFileSystem>(std::move(keeping), std::move(calls));
}

KeepingFileSystem::~KeepingFileSystem() { CloseKept(); }

std::vector<std::string> KeepingFileSystem::KeepOpen(const std::vector<FileToKeep>& files, const Deadline& deadline) {
  CloseKept();
  deadline_ = deadline;
  auto waiting = std::make_shared<Waiting>();
  std::vector<std::shared_ptr<Look>> looks;
  for (const FileToKeep& file : files) {
    auto look = std::make_shared<Look>();
    look->waiting = waiting;
    // Only where the server's file and its local copy lie on a local disk:
    // a look at either may otherwise wait on a share.
    look->byTheRun = !LiesAfar(file.path) && (file.unlessLike.empty() || !LiesAfar(file.unlessLike));
    look->path = file.path;
    waiting->unanswered += !look->byTheRun;
    looks.push_back(look);
  }
  // The far ones first, so that the run's own looks overlap with theirs.
  // Each look owns what it uses: one on a share that never answers is left
  // to its worker, not waited for, and the program can end regardless.
  // Past the deadline none is started, and none answers.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!looks[i]->byTheRun) {
      calls_->Start([look = looks[i], file = files[i], calls = calls_] { KeepLooking(look, file, calls); });
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    Look& look = *looks[i];
    if (!look.byTheRun) continue;
    look.settled = FirstLook(files[i], false, &look.file, &look.found, &look.heldStill);
    look.answered = true;
  }
  std::unique_lock<std::mutex> lock(waiting->mutex);
  WaitUntil(waiting->changed, lock, deadline.At(),
            [&] { return std::all_of(looks.begin(), looks.end(), [](const auto& look) { return look->answered; }); });
  std::vector<std::string> silent;
  std::lock_guard<std::mutex> keeping(mutex_);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (looks[i]->answered) {
      kept_[files[i].path] = looks[i];
      if (looks[i]->found.localLooked) localLooks_[files[i].unlessLike] = looks[i];
    } else {
      // What it finds later is not read.
      kept_[files[i].path] = nullptr;
      late_.push_back(looks[i]);
      silent.push_back(files[i].path);
    }
  }
  return silent;
}

// The workers close their files themselves once let go; what they still
// find is not read. The run closes those it looked at itself.
void KeepingFileSystem::CloseKept() {
  std::vector<std::shared_ptr<Look>> looks;
  {
    std::lock_guard<std::mutex> keeping(mutex_);
    for (auto& [path, look] : kept_) {
      if (look) looks.push_back(look);
    }
    looks.insert(looks.end(), late_.begin(), late_.end());
    kept_.clear();
    localLooks_.clear();
    late_.clear();
  }
  for (const std::shared_ptr<Look>& look : looks) {
    if (look->byTheRun) {
      look->file.Close();
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(look->waiting->mutex);
      look->letGo = true;
    }
    look->waiting->changed.notify_all();
  }
}

Outcome KeepingFileSystem::HeldStill(const std::shared_ptr<Look>& look, bool* still) {
  if (look->byTheRun) {
    if (!look->settled) {
      look->heldStill = StillAsRead(look->file, look->path, look->found);
      look->settled = true;
    }
    *still = look->heldStill;
    return Outcome::Ok();
  }
  Waiting& waiting = *look->waiting;
  std::unique_lock<std::mutex> lock(waiting.mutex);
  if (!look->wanted) {
    look->wanted = true;
    waiting.changed.notify_all();
  }
  // On a share that stops answering, the run waits no longer than the
  // start's deadline.
  if (!WaitUntil(waiting.changed, lock, deadline_.At(), [&] { return look->settled; })) return NoAnswer();
  *still = look->heldStill;
  return Outcome::Ok();
}

bool KeepingFileSystem::Find(const std::string& path, std::shared_ptr<Look>* look) const {
  std::lock_guard<std::mutex> keeping(mutex_);
  auto found = kept_.find(path);
  if (found == kept_.end()) return false;
  *look = found->second;
  return true;
}

Outcome KeepingFileSystem::Inspect(const std::string& path, PathFacts* facts) {
  std::shared_ptr<Look> kept;
  if (!Find(path, &kept)) return next_.Inspect(path, facts);
  *facts = PathFacts{};
  if (!kept) return NoAnswer();
  const Found& look = kept->found;
  if (look.code != 0) return IsNotFound(look.code) ? Outcome::Ok() : CallFailure(look.code);
  facts->kind = look.facts.plain       ? PathKind::kPlainFile
                : look.facts.directory ? PathKind::kDirectory
                                       : PathKind::kOther;
  facts->size = look.facts.size;
  facts->lastWrite = FileTime{std::chrono::seconds{look.facts.written.seconds}};
  return Outcome::Ok();
}

Outcome KeepingFileSystem::ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) {
  std::shared_ptr<Look> kept;
  if (!Find(path, &kept)) {
    // A local copy looked at moments ago, with its server file, is not
    // opened again for its time (once: afterwards it is looked at anew).
    std::unique_lock<std::mutex> keeping(mutex_);
    auto local = localLooks_.find(path);
    if (local == localLooks_.end()) {
      keeping.unlock();
      return next_.ReadLastWriteTime(path, written, size);
    }
    const Facts facts = local->second->found.local;
    localLooks_.erase(local);
    keeping.unlock();
    if (!facts.plain) return next_.ReadLastWriteTime(path, written, size);
    *written = FileTime{std::chrono::seconds{facts.written.seconds}};
    *size = facts.size;
    return Outcome::Ok();
  }
  if (!kept) return NoAnswer();
  const Found& look = kept->found;
  if (look.code != 0) return CallFailure(look.code);
  if (!look.facts.plain) return NotAFile(look.facts);
  *written = FileTime{std::chrono::seconds{look.facts.written.seconds}};
  *size = look.facts.size;
  return Outcome::Ok();
}

Outcome KeepingFileSystem::CopyFile(const std::string& existing, const std::string& target, CopyMode mode) {
  return Copy(existing, target, {mode});
}

Outcome KeepingFileSystem::PlanCopy(const std::string& existing, const std::string& target, CopyMode mode,
                                    CopyPlan* plan) {
  return Copy(existing, target, {mode, plan});
}

Outcome KeepingFileSystem::Copy(const std::string& existing, const std::string& target, CopyOptions options) {
  {
    std::lock_guard<std::mutex> keeping(mutex_);
    localLooks_.erase(target);  // it may change now
  }
  std::shared_ptr<Look> held;
  if (!Find(existing, &held)) {
    return options.planOnly ? next_.PlanCopy(existing, target, options.mode, options.planOnly)
                            : next_.CopyFile(existing, target, options.mode);
  }
  options.lockUntil = calls_->deadline().At();
  if (!held) return NoAnswer().AtSource();
  const Found& look = held->found;
  if (look.code != 0) return CallFailure(look.code).AtSource();
  // Kept as no file: it stays so for the run, whatever the path holds now.
  if (!look.facts.plain) return NotAFile(look.facts).AtSource();
  if (!look.read) {
    // Too large to be read ahead: streamed from the file held, once, with
    // the checks of every copy (its plan reads nothing).
    if (look.streams && !options.planOnly) {
      if (held->byTheRun) return SafeCopyFrom(held->file, look.facts, target, options);
      std::unique_ptr<FarFile> stream;
      {
        std::lock_guard<std::mutex> lock(held->waiting->mutex);
        stream = std::move(held->stream);
      }
      if (stream) return SafeCopyFromFarFile(*stream, look.facts, target, options);
    }
    // Not read ahead (thought not wanted, or streamed once already): from
    // the path, with the checks of every copy, and no longer than the
    // deadline allows.
    return SafeCopyFromFar(existing, target, options, *calls_);
  }
  bool outdated = false;
  Outcome copied = SafeCopyFromBytes(
      std::string_view(look.bytes.get(), look.size), look.facts, target, options,
      [this, held](bool* still) { return HeldStill(held, still); }, &outdated);
  // Changed on the server since it was read: the file as it is now, from its
  // path, with the checks of every copy.
  return outdated ? SafeCopyFromFar(existing, target, options, *calls_) : copied;
}

// A kept path that could not be looked at has no identity either; one that
// could has the identity its look found, and is not asked again (its share
// may have stopped answering since).
Outcome KeepingFileSystem::SameFile(const std::string& a, const std::string& b, bool* same) {
  std::shared_ptr<Look> looks[2];
  bool kept[2] = {Find(a, &looks[0]), Find(b, &looks[1])};
  for (int i = 0; i < 2; ++i) {
    if (kept[i] && !looks[i]) return NoAnswer();
    if (kept[i] && looks[i]->found.code != 0) return CallFailure(looks[i]->found.code);
  }
  if (!kept[0] && !kept[1]) return next_.SameFile(a, b, same);
  Facts facts[2];
  const std::string* paths[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    if (kept[i]) {
      facts[i] = looks[i]->found.facts;
      continue;
    }
    const Code code = Identify(*paths[i], &facts[i]);
    // A file that is there and one that is not are two.
    if (IsNotFound(code)) {
      *same = false;
      return Outcome::Ok();
    }
    if (code != 0) return CallFailure(code);
  }
  *same = facts[0].SameFile(facts[1]);
  return Outcome::Ok();
}

}  // namespace kavelin
