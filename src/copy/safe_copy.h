#pragma once
// The crash-safe copy behind FileSystem::CopyFile. The bytes go to a hidden
// temporary file beside the target, which gets the source's last-write time
// (and mode or attributes), is flushed to disk and then renamed into place:
// at every moment the target is whole, old or new.
//
// A target that already has the source's bytes, time and mode is left as it
// is: a rewrite would cost a flush to disk for nothing. In the mode
// kCreateOnly an existing target is never replaced; in
// kReplaceKeepingBackup a target with other bytes is kept as "<target>.bak"
// at the moment the new file replaces it, after the new file is complete and
// on disk; a copy that fails leaves the target and its backup as they were.
// A failure reading the source says so (Outcome::atSource).
//
// Temporary files carry the names below, so that no listing counts them and
// a later copy can tell them from real files. A copy in progress holds its
// temporary file locked (POSIX) or open unshared (Windows); one that is free
// was left by a copy that died, and the next copy into that folder removes it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "copy/copy_faults.h"
#include "copy/file_system.h"
#include "platform/copy_calls.h"
#include "platform/deadline.h"
#include "platform/far_calls.h"

namespace kavelin {

class FarFile;

// ".kavelin-" + 16 hexadecimal digits + ".tmp": nothing else is ever swept.
inline constexpr char kTemporaryPrefix[] = ".kavelin-";
inline constexpr char kTemporarySuffix[] = ".tmp";
inline constexpr char kBackupSuffix[] = ".bak";

bool IsTemporaryName(const std::string& name);

// Why a folder, FIFO or device is no source of a copy.
Outcome NotAFile(const copy_calls::Facts& facts);

// How one copy goes: its mode, and whether it only finds what it would do.
struct CopyOptions {
  CopyMode mode = CopyMode::kReplace;
  // Given: the source is read and the target judged as for the copy, and
  // *planOnly says what the copy would do; nothing is written.
  CopyPlan* planOnly = nullptr;
  // The folder's lock is waited for no longer than this (the start's deadline).
  Deadline::Clock::time_point lockUntil = Deadline::Clock::time_point::max();
};

Outcome SafeCopy(const std::string& existing, const std::string& target, const CopyOptions& options);

// The same copy from a source that is open already; `opened` is what it
// showed when it was opened, and the copy is put in place only when the file
// still shows that after it has been read.
Outcome SafeCopyFrom(copy_calls::File& source, const copy_calls::Facts& opened, const std::string& target,
                     const CopyOptions& options);

// Whether the bytes of a file read ahead are still the file's: the look
// after reading. Fails when the file gives no answer.
using HeldStillQuestion = std::function<Outcome(bool* heldStill)>;

// The same copy from the bytes of a file read before; `facts` is what it
// showed when it was opened. `heldStill` (when given) is asked only once
// the bytes are about to be written, for a target in step needs no word on
// them; when they are not the file's any more, nothing is done and *outdated
// says so: the file is to be copied from its path.
Outcome SafeCopyFromBytes(std::string_view bytes, const copy_calls::Facts& facts, const std::string& target,
                          const CopyOptions& options, const HeldStillQuestion& heldStill, bool* outdated);

// The same copy from a file that may lie on a share that stops answering:
// every call on the source goes through `calls`, and a source that does not
// answer by their deadline is a failure to read it (nothing is put in place).
Outcome SafeCopyFromFar(const std::string& existing, const std::string& target, const CopyOptions& options,
                        FarCalls& calls);

// The same copy from a file open already that may lie on a share (a kept
// file too large to be read ahead), its bytes read a buffer at a time;
// `opened` as for SafeCopyFrom.
Outcome SafeCopyFromFarFile(FarFile& source, const copy_calls::Facts& opened, const std::string& target,
                            const CopyOptions& options);

// Whether a copy made on a worker may still put its file in place, once
// whoever waits for it may give up: the copy asks before its first change
// of the target's folder, and one given up by then changes nothing.
class CopyTurn {
 public:
  // By the copy: false when it was given up.
  bool BeginCommit();
  // By whoever waited: false when the copy had begun to put its file in
  // place already (it may or may not be there).
  bool GiveUp();

 private:
  std::atomic<int> state_{0};
};

// The turn of every copy made on this thread while it lives.
class CopyTurnOnThisThread {
 public:
  explicit CopyTurnOnThisThread(std::shared_ptr<CopyTurn> turn);
  ~CopyTurnOnThisThread();
  CopyTurnOnThisThread(const CopyTurnOnThisThread&) = delete;
  CopyTurnOnThisThread& operator=(const CopyTurnOnThisThread&) = delete;
};

// For a program that is being ended in the middle of its work: removes the
// temporary files of every copy in progress, and keeps each of them from
// putting anything in place from now on. Afterwards the program must end.
// A copy whose commit waits on a share that does not answer is not waited
// for longer than half a second; the lines say what each commit in flight
// has done to its target so far (none when none was in flight).
std::vector<std::string> AbandonCopiesInProgress();
// The same lines, with nothing abandoned.
std::vector<std::string> CommitsInFlight();

}  // namespace kavelin
