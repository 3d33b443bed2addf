#pragma once
// The system calls the crash-safe copy (safe_copy.cpp) is built from. Each
// system gives them in copy_calls_<system>.cpp; the copy itself, and every
// text it shows, is written once above them.
//
// A call answers with the system's own error code (errno on POSIX,
// GetLastError() on Windows), 0 when it worked.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kavelin::copy_calls {

using Code = int;

// A moment as the system keeps it: whole seconds since 1970 (rounded down,
// also before 1970) and the rest in the system's finest unit. Kept apart, so
// that no time a file system can hold overflows.
struct Moment {
  std::int64_t seconds = 0;
  std::int64_t fraction = 0;
  bool operator==(const Moment&) const = default;
};

// What a look at an open file shows.
struct Facts {
  bool plain = false;      // a plain file, not a directory, FIFO or device
  bool directory = false;  // for the words of a failure
  std::uint64_t size = 0;
  // The last write and the last change of the file's status: an editor that
  // saves in place changes at least one.
  Moment written;
  Moment changed;
  std::uint32_t mode = 0;  // what travels with a copy: permission bits, or attributes
  // Which file it is: the same pair of numbers is the same file, whatever
  // the path that led there.
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint32_t links = 0;  // the file's names
  // Who owns it, where the system keeps it so (POSIX); nothing else.
  std::uint32_t owner = 0;
  std::uint32_t group = 0;

  bool SameFile(const Facts& other) const { return volume == other.volume && index == other.index; }
};

// Whether the file is another, or was written to, since the first look.
inline bool Changed(const Facts& before, const Facts& after) {
  if (!before.SameFile(after) || before.size != after.size || before.written != after.written) return true;
  // A change of status that only gave the file a name or took one away (a
  // save renamed over it, a second name made) leaves its bytes as they were.
  return before.changed != after.changed && before.links == after.links;
}

// The mode a copy of a file with `source`'s mode has in place of a file with
// `old`'s: what travels with the source, and on Windows the old file's
// hidden and system attributes besides, which the workstation's
// administrator set there (a hidden config.sup stays hidden).
std::uint32_t ModeInPlaceOf(std::uint32_t source, std::uint32_t old);

// An open file, closed when the object goes.
class File {
 public:
  File() = default;
  ~File() { Close(); }
  File(File&& other) noexcept : native_(other.native_) { other.native_ = kNone; }
  File& operator=(File&& other) noexcept {
    if (this != &other) Adopt(other.native_);
    other.native_ = kNone;
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool IsOpen() const { return native_ != kNone; }
  // Up to `size` bytes from where the file stands; `*got` is 0 at its end.
  Code Read(char* buffer, std::size_t size, std::size_t* got);
  // All of `size` bytes.
  Code Write(const char* buffer, std::size_t size);
  Code Look(Facts* facts);
  // The same look, answered where the system can from what it learnt while
  // opening the file (no further round trip on a share). At least as old as
  // the open: a look after reading that agrees with it shows the file held
  // still since.
  Code LookAsOpened(Facts* facts);
  Code Rewind();
  // The source's last-write time and what else travels with a copy.
  Code TakeStamp(const Facts& source);
  // The owner and group of `like`, where the process may give them (POSIX,
  // as root); otherwise the file keeps its own, and that is no failure.
  Code TakeOwner(const Facts& like);
  // Down to the disk.
  Code Flush();
  Code Close();

  // The descriptor or handle, for the system's own file.
  std::intptr_t Native() const { return native_; }
  void Adopt(std::intptr_t native) {
    Close();
    native_ = native;
  }

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t native_ = kNone;
};

// Opens the file a copy reads. On Windows others may read it meanwhile but
// not write it.
Code OpenSource(const std::string& path, File* file);
// Takes hold of the file a copy may read, only to look at it (LookAsOpened)
// until OpenHeld: on Linux without opening it (O_PATH: on a share the lookup
// of its path, and no open or close sent); on Windows OpenSource.
Code HoldSource(const std::string& path, File* file);
// The file held by HoldSource, opened for reading in its place: the very
// file held, its path not looked up again.
Code OpenHeld(File* file);
// Opens an existing target to compare it, without following a link, never
// waiting (should the path be a FIFO) and without keeping others out.
Code OpenTarget(const std::string& path, File* file);
// What OpenTarget and File::Look would show of a target, without an open
// where the system can tell it so.
Code LookAtTarget(const std::string& path, Facts* facts);
// Whether a file opened with OpenSource keeps others from putting a new
// file in its place (Windows): then it is held no longer than its reading.
bool HoldingBlocksReplacement();
// Whether the code says that the file is held by another program for now
// (worth another try after a pause).
bool IsBusy(Code code);
// Whether putting a file in the place of `target` was refused because
// another program has the target open (Windows refuses to replace an open
// file: another start's look at it, a virus scanner, a CAD program that
// keeps it open). A read-only target is refused for good.
bool IsHeldOpen(Code code, const std::string& target);
bool IsNotFound(Code code);
// The programs that hold `path` open, by name ("notepad.exe, acad.exe"),
// where the system tells; else empty.
std::string HoldersOf(const std::string& path);
Code AlreadyExists();
Code NotFound();
// What a file system answers for a call it does not make at all.
Code NotSupported();

// Where a copy to `path` goes: a link (on Windows a reparse point) stays one,
// and the file it leads to is replaced. `*dangling` says it leads nowhere.
Code ResolveTarget(const std::string& path, std::string* target, bool* dangling);
// Opens a file only to look at it: for reading, with everything shared,
// links followed, a folder too, and without waiting for a writer should it
// be a FIFO.
Code OpenToLook(const std::string& path, File* file);
// Makes a folder; its parent must be there.
Code MakeFolder(const std::string& path);
// Takes a file's name away; a link goes, never what it leads to.
Code RemoveName(const std::string& path);
// The names of the plain files of a folder (a link to one counts), without
// hidden or system files and without folders, in no particular order.
Code ListPlainFileNames(const std::string& folder, std::vector<std::string>* names);
// A folder held open from its listing to the deletes of its names: on
// POSIX a descriptor through which both are made (a rename of the folder, or
// a link put in its place, cannot send them elsewhere); on Windows a handle
// that keeps the folder from being renamed or removed meanwhile.
Code HoldFolderOpen(const std::string& folder, File* held);
// ListPlainFileNames of the held folder.
Code ListPlainFileNamesHeld(const File& held, const std::string& folder, std::vector<std::string>* names);
// Takes the name `name` of the held folder away; a link goes, never what it
// leads to.
Code RemoveNameHeld(const File& held, const std::string& folder, const std::string& name);

// Makes an empty file where none is, never through a link; a plain file
// that is there already is kept as it is.
Code CreateEmpty(const std::string& path);

// Which file a path leads to, links followed, without opening it for
// reading (a FIFO would wait for a writer): its volume and index, whether it
// is a plain file or a folder (plain as File::Look says it), its size and
// last-write time. A path whose folder on the way is no folder is not found.
Code Identify(const std::string& path, Facts* facts);
// The path as the system uses it: on Windows without the blanks and dots it
// drops from the end of a name, so that "config.pro " names config.pro and
// its backup is config.pro.bak; elsewhere as it is.
std::string NameUsed(const std::string& path);
// Whether the last name of `path` is one of the system's devices (Windows:
// NUL, CON, PRN, AUX, COM1 to COM9, LPT1 to LPT9, with any extension, in any
// case): the path then leads to no file at all. Never elsewhere.
bool IsDeviceName(const std::string& path);
// Whether two names of one folder are the same as the system compares them
// (on Windows without regard to case).
bool SameName(const std::string& a, const std::string& b);
// Whether anything has the name (a link that leads nowhere counts).
bool NameExists(const std::string& path);
// 0 when an existing target may be replaced; Windows refuses a read-only
// one, as its own copy does, and one another program holds open without
// letting it go.
Code MayReplace(const std::string& path);

// The folder a path lies in, with the separator that ends it ("" for a bare name).
std::string FolderOf(const std::string& path);
// The names in a folder that begin with `prefix`.
Code ListNames(const std::string& folder, const std::string& prefix, std::vector<std::string>* names);

// 0 when this process may make files in `folder` (what a plan must know
// that a copy finds out by making one); where the system cannot tell
// without writing (Windows), 0.
Code MayWriteIn(const std::string& folder);

// Keeps the other starts out of one folder while it lives: they make and
// sweep temporary files, and replace files, one at a time.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  void Release();

 private:
  friend Code LockFolder(const std::string&, std::chrono::milliseconds, FolderLock*);
  friend Code ListNamesHeld(const FolderLock&, const std::string&, const std::string&, std::vector<std::string>*);
  std::intptr_t native_ = -1;
};
// ListNames of the folder `lock` holds, read through the lock where the
// system can (no second open of the folder); once a lock.
Code ListNamesHeld(const FolderLock& lock, const std::string& folder, const std::string& prefix,
                   std::vector<std::string>* names);
// Waits at most `patience` for the lock; `TimedOut()` then.
Code LockFolder(const std::string& folder, std::chrono::milliseconds patience, FolderLock* lock);
// Whether LockFolder's code says only that the folder may not be read (a
// folder one may write to but not list), where the lock needs reading.
bool IsFolderNotReadable(Code code);
Code TimedOut();

// Makes a new file of that name, hidden where the system hides by
// attribute, and held so (locked, or open unshared) that `RemoveIfAbandoned`
// leaves it alone until it is closed.
Code CreateTemporary(const std::string& path, File* file);
// Removes a temporary file that no live copy holds any more.
void RemoveIfAbandoned(const std::string& path);
// Removes a name this copy made that is not open (a second name of a file).
void Remove(const std::string& path);
// Removes a temporary file this copy holds open; it is gone at the latest
// when the file is closed or the program ends. Safe to call from another
// thread while the copy still reads or writes it.
void Discard(File& file, const std::string& path);
// Renames `path` to `target` (through `file` where it is open); with
// `replace` over an existing one, also a read-only one when `overReadOnly`.
// Without `replace` the caller holds the folder's lock: where the system
// offers no rename that refuses to replace, a look before the rename serves.
Code RenameOver(File* file, const std::string& path, const std::string& target, bool replace, bool overReadOnly);
// A second name `link` for the file `path`.
Code HardLink(const std::string& path, const std::string& link);

// The process and the moment, for names no other copy picks at the same time.
std::uint64_t ProcessAndClock();

}  // namespace kavelin::copy_calls
