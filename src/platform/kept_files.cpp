#include "platform/kept_files.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/safe_copy.h"
#include "platform/system_reason.h"

namespace kavelin {

using namespace copy_calls;

struct KeepingFileSystem::Look {
  // Set by the looking thread, under the lock of the waiter's `Wait`.
  bool done = false;
  Code code = 0;  // opening or looking failed
  Facts facts;    // as opened
  bool read = false;
  std::string bytes;  // the whole file, read while it held still
};

namespace {

// What all the looks of one Keep wait on.
struct Waiting {
  std::mutex mutex;
  std::condition_variable changed;
};

// Files larger than this are copied the usual way, from the path.
constexpr std::uint64_t kLargestReadAhead = 64ull << 20;

// Whether `path` is a file with the size and last-write second of `facts`.
bool LooksLike(const std::string& path, const Facts& facts) {
  if (path.empty()) return false;
  File file;
  Facts local;
  return OpenTarget(path, &file) == 0 && file.Look(&local) == 0 && local.plain && local.size == facts.size &&
         local.writeSeconds == facts.writeSeconds;
}

// On the looking thread: open, look, and read the bytes unless a copy of
// them is not wanted, then check that the file held still. Closing happens
// here too, side by side with the others.
void LookAt(const std::string& path, const std::string& unlessLike, KeepingFileSystem::Look* look) {
  File file;
  look->code = OpenSource(path, &file);
  if (look->code == 0) look->code = file.Look(&look->facts);
  if (look->code != 0 || !look->facts.plain || look->facts.size > kLargestReadAhead) return;
  if (LooksLike(unlessLike, look->facts)) return;
  std::string bytes(static_cast<std::size_t>(look->facts.size), '\0');
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t got = 0;
    if (file.Read(bytes.data() + at, bytes.size() - at, &got) != 0 || got == 0) return;
    at += got;
  }
  // The size is known: no read for the end. The look after reading says
  // whether the file held still.
  Facts after;
  if (file.Look(&after) != 0 || Changed(look->facts, after)) return;
  look->bytes = std::move(bytes);
  look->read = true;
}

Outcome Failure(Code code) { return Outcome::Failed(SystemReason(code), IsNotFound(code)); }

Outcome Silent() { return Outcome::Failed("der Server hat nicht rechtzeitig geantwortet"); }

}  // namespace

std::unique_ptr<FileSystem> MakeRealFileSystem() { return std::make_unique<KeepingFileSystem>(MakeSystemFileSystem()); }

std::vector<std::string> KeepingFileSystem::KeepOpen(const std::vector<FileToKeep>& files,
                                                     std::chrono::milliseconds patience) {
  auto waiting = std::make_shared<Waiting>();
  std::vector<std::shared_ptr<Look>> looks;
  std::vector<std::thread> threads;
  for (const FileToKeep& file : files) {
    auto result = std::make_shared<Look>();
    looks.push_back(result);
    threads.emplace_back([waiting, result, path = file.path, unlessLike = file.unlessLike] {
      Look found;
      LookAt(path, unlessLike, &found);
      std::lock_guard<std::mutex> lock(waiting->mutex);
      found.done = true;
      *result = std::move(found);
      waiting->changed.notify_all();
    });
  }
  const auto started = std::chrono::steady_clock::now();
  auto allDone = [&] {
    for (const auto& look : looks) {
      if (!look->done) return false;
    }
    return true;
  };
  std::unique_lock<std::mutex> lock(waiting->mutex);
  // In short slices: a wake-up that the system's timed wait loses (seen
  // under Wine) costs a slice, not the whole patience.
  const auto deadline = started + patience;
  while (!allDone() && std::chrono::steady_clock::now() < deadline) {
    waiting->changed.wait_for(lock, std::min<std::chrono::steady_clock::duration>(
                                        std::chrono::milliseconds(5), deadline - std::chrono::steady_clock::now()));
  }
  std::vector<bool> finished;
  for (const auto& look : looks) finished.push_back(look->done);
  lock.unlock();
  std::vector<std::string> silent;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // A thread that is done only returns now; one that is not is left behind
    // (a share that never answers keeps its thread, not the program), and
    // what it finds later is not read.
    if (finished[i]) {
      threads[i].join();
      kept_[files[i].path] = looks[i];  // done for good: only this thread reads it now
    } else {
      threads[i].detach();
      kept_[files[i].path] = nullptr;
      silent.push_back(files[i].path);
    }
  }
  return silent;
}

const std::shared_ptr<KeepingFileSystem::Look>* KeepingFileSystem::Find(const std::string& path) const {
  auto found = kept_.find(path);
  return found == kept_.end() ? nullptr : &found->second;
}

Outcome KeepingFileSystem::Inspect(const std::string& path, PathFacts* facts) {
  const std::shared_ptr<Look>* kept = Find(path);
  if (!kept) return next_.Inspect(path, facts);
  *facts = PathFacts{};
  if (!*kept) return Silent();
  const Look& look = **kept;
  if (look.code != 0) return IsNotFound(look.code) ? Outcome::Ok() : Failure(look.code);
  facts->kind = look.facts.plain       ? PathKind::kPlainFile
                : look.facts.directory ? PathKind::kDirectory
                                       : PathKind::kOther;
  facts->size = look.facts.size;
  facts->lastWrite = FileTime{std::chrono::seconds{look.facts.writeSeconds}};
  return Outcome::Ok();
}

Outcome KeepingFileSystem::ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) {
  const std::shared_ptr<Look>* kept = Find(path);
  if (!kept) return next_.ReadLastWriteTime(path, written, size);
  if (!*kept) return Silent();
  const Look& look = **kept;
  if (look.code != 0) return Failure(look.code);
  if (!look.facts.plain) return Outcome::Failed(look.facts.directory ? "ist ein Verzeichnis" : "ist keine Datei");
  *written = FileTime{std::chrono::seconds{look.facts.writeSeconds}};
  *size = look.facts.size;
  return Outcome::Ok();
}

Outcome KeepingFileSystem::CopyFile(const std::string& existing, const std::string& target, bool failIfExists,
                                    bool keepBackup) {
  const std::shared_ptr<Look>* kept = Find(existing);
  // Not kept, or not read ahead (too large, not held still, or thought not
  // wanted): from the path, as any copy.
  if (!kept || (*kept && (*kept)->code == 0 && !(*kept)->read)) {
    return next_.CopyFile(existing, target, failIfExists, keepBackup);
  }
  if (!*kept) return Silent().AtSource();
  const Look& look = **kept;
  if (look.code != 0) return Failure(look.code).AtSource();
  return SafeCopyFromBytes(look.bytes, look.facts, target, failIfExists, keepBackup);
}

Outcome SameFileByIdentity(const std::string& a, const std::string& b, bool* same) {
  Facts first, second;
  if (Code code = copy_calls::Identify(a, &first)) return Failure(code);
  if (Code code = copy_calls::Identify(b, &second)) return Failure(code);
  *same = first.SameFile(second);
  return Outcome::Ok();
}

// A kept path that could not be looked at has no identity either; the
// identity of one that could is the system's.
Outcome KeepingFileSystem::SameFile(const std::string& a, const std::string& b, bool* same) {
  for (const std::string* path : {&a, &b}) {
    const std::shared_ptr<Look>* kept = Find(*path);
    if (kept && !*kept) return Silent();
    if (kept && (*kept)->code != 0) return Failure((*kept)->code);
  }
  return next_.SameFile(a, b, same);
}

}  // namespace kavelin
