// The crash-safe copy on POSIX (see safe_copy.h).
#include "platform/safe_copy_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/posix_failure.h"
#include "platform/safe_copy.h"

namespace kavelin {
namespace {

// Only the permission bits: a setuid, setgid or sticky bit of the server's
// file does not travel.
constexpr mode_t kCopiedMode = 0777;
// A source that changes while it is read is tried again after a pause, this
// many times in all.
constexpr int kAttempts = 5;
constexpr useconds_t kPauseMicroseconds = 200000;

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsTemporaryName(const char* name) {
  std::size_t length = std::strlen(name);
  std::size_t prefix = sizeof kTemporaryPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
  return length > prefix + suffix && std::strncmp(name, kTemporaryPrefix, prefix) == 0 &&
         std::strcmp(name + length - suffix, kTemporarySuffix) == 0;
}

// A temporary file whose lock can be taken was left by a copy that died.
void RemoveAbandonedTemporaries(const std::string& dir) {
  DIR* stream = opendir(dir.c_str());
  if (!stream) return;
  int dirFd = dirfd(stream);
  while (dirent* entry = readdir(stream)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    int fd = openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlinkat(dirFd, entry->d_name, 0);
    }
    close(fd);
  }
  closedir(stream);
}

Outcome CopyContent(int in, int out) {
  // copy_file_range lets the kernel move the bytes; plain read/write where it cannot.
  for (;;) {
    ssize_t moved = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (moved == 0) return Outcome::Ok();
    if (moved > 0) continue;
    if (errno == EINTR) continue;
    // Where the kernel cannot, or fails, plain reads and writes go on from
    // where it stopped, and say which side fails.
    break;
  }
  std::vector<char> chunk(1 << 16);
  char* buffer = chunk.data();
  const std::size_t kChunk = chunk.size();
  for (;;) {
    ssize_t got = read(in, buffer, kChunk);
    if (got == 0) return Outcome::Ok();
    if (got < 0) {
      if (errno == EINTR) continue;
      return PosixFailure().AtSource();
    }
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return PosixFailure();
      }
      done += put;
    }
  }
}

Outcome MoveIntoPlace(const std::string& temp, const std::string& target, bool failIfExists) {
  if (!failIfExists) return rename(temp.c_str(), target.c_str()) == 0 ? Outcome::Ok() : PosixFailure();
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return Outcome::Ok();
  }
  if (errno != EINVAL && errno != ENOSYS) return PosixFailure();
  // File systems without RENAME_NOREPLACE: a hard link never replaces either.
  if (link(temp.c_str(), target.c_str()) != 0) return PosixFailure();
  unlink(temp.c_str());
  return Outcome::Ok();
}

// Whether `fd` holds exactly the bytes of `in` from where both stand.
bool SameBytes(int in, int fd) {
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<char> oursChunk(kChunk), theirsChunk(kChunk);
  char* ours = oursChunk.data();
  char* theirs = theirsChunk.data();
  for (;;) {
    ssize_t got = read(in, ours, kChunk);
    if (got < 0) return false;
    if (got == 0) return read(fd, theirs, 1) == 0;
    for (ssize_t done = 0; done < got;) {
      ssize_t more = read(fd, theirs + done, static_cast<std::size_t>(got - done));
      if (more <= 0) return false;
      done += more;
    }
    if (std::memcmp(ours, theirs, static_cast<std::size_t>(got)) != 0) return false;
  }
}

// Whether the open target `fd` already has the source's bytes, mode and
// time. To the second, as the pair rule compares: a local file system that
// keeps whole seconds would otherwise rewrite config.sup at every start.
bool AlreadyInStep(int in, const struct stat& source, int fd) {
  struct stat st;
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == source.st_size &&
              st.st_mtim.tv_sec == source.st_mtim.tv_sec &&
              (st.st_mode & kCopiedMode) == (source.st_mode & kCopiedMode) && SameBytes(in, fd);
  if (!same) lseek(in, 0, SEEK_SET);
  return same;
}

// Whether the source changed between two looks at the open file: an editor
// that saves in place truncates and writes it anew.
bool Changed(const struct stat& before, const struct stat& after) {
  return before.st_size != after.st_size || before.st_mtim.tv_sec != after.st_mtim.tv_sec ||
         before.st_mtim.tv_nsec != after.st_mtim.tv_nsec || before.st_ctim.tv_sec != after.st_ctim.tv_sec ||
         before.st_ctim.tv_nsec != after.st_ctim.tv_nsec;
}

// One attempt: the source's bytes into a locked temporary file beside the
// target, which is renamed into place still locked. `changed` says the
// source changed while it was read; nothing is put in place then, for the
// copy would carry the source's time with bytes it never had at that time.
Outcome CopyOnce(int in, const struct stat& source, const std::string& dir, const std::string& target,
                 bool failIfExists, bool* changed) {
  *changed = false;
  std::string temp = dir + "/" + kTemporaryPrefix + "XXXXXX" + kTemporarySuffix;
  // Under the folder's lock the scan for abandoned files and the making of
  // this one (locked at once) happen together: no other start ever sees it
  // unlocked, and takes it for abandoned.
  int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) flock(folder, LOCK_EX);
  RemoveAbandonedTemporaries(dir);
  int out = mkostemps(temp.data(), sizeof kTemporarySuffix - 1, O_CLOEXEC);
  const int error = errno;
  if (out >= 0) flock(out, LOCK_EX);
  if (folder >= 0) close(folder);
  if (out < 0) return PosixFailure(error);

  Outcome result = CopyContent(in, out);
  struct stat after;
  if (result && (fstat(in, &after) != 0 || Changed(source, after))) {
    *changed = true;
    result = Outcome::Failed("die Datei auf dem Server ändert sich gerade (wird gespeichert)").AtSource();
  }
  const timespec times[2] = {source.st_atim, source.st_mtim};
  if (result && fchmod(out, source.st_mode & kCopiedMode) != 0) result = PosixFailure();
  if (result && futimens(out, times) != 0) result = PosixFailure();
  if (result && fsync(out) != 0) result = PosixFailure();
  if (result) result = MoveIntoPlace(temp, target, failIfExists);
  // The rename itself is not forced to disk: after a crash the folder holds
  // either the old file or the complete new one, and both are whole.
  if (!result) unlink(temp.c_str());
  if (close(out) != 0 && result) result = PosixFailure();
  return result;
}

// The old target as "<target>.bak": a second name for the very file, made
// under a temporary name and renamed over the previous backup, so that the
// new file taking the first name leaves it as it was. No byte is copied and
// nothing waits for the disk. Where the file system has no hard links, a
// crash-safe copy instead.
Outcome KeepBackup(const std::string& target) {
  const std::string backup = target + kBackupSuffix;
  const std::string dir = ParentOf(target);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name = dir + "/" + kTemporaryPrefix + "bak" + std::to_string(getpid()) + "-" +
                             std::to_string(attempt) + kTemporarySuffix;
    if (link(target.c_str(), name.c_str()) == 0) {
      if (rename(name.c_str(), backup.c_str()) == 0) return Outcome::Ok();
      Outcome failed = PosixFailure();
      unlink(name.c_str());
      return failed;
    }
    if (errno != EEXIST) break;
  }
  return SafeCopy(target, backup, false, false);
}

// Where a copy goes: a link (an administrator's pointer to a shared file)
// stays a link, and the file it points to is replaced, its temporary file
// beside that file.
Outcome ResolveTarget(const std::string& linkOrTarget, bool failIfExists, std::string* target) {
  struct stat st;
  *target = linkOrTarget;
  if (lstat(linkOrTarget.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(linkOrTarget.c_str(), nullptr), &free);
    if (!resolved) return Outcome::Failed("die Verknüpfung zeigt auf nichts: " + SystemReason(errno));
    *target = resolved.get();
  }
  if (failIfExists && lstat(target->c_str(), &st) == 0) return PosixFailure(EEXIST);
  return Outcome::Ok();
}

// The copy from the open source `in`, standing at its start, as `opened`
// showed it; `in` stays open.
Outcome CopyFromOpen(int in, struct stat st, const std::string& target, bool failIfExists, bool keepBackup) {
  if (int error = S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : EINVAL) {
    return PosixFailure(error).AtSource();
  }
  if (int previous = failIfExists ? -1 : open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
      previous >= 0) {
    const bool inStep = AlreadyInStep(in, st, previous);
    struct stat old;
    const bool plain = fstat(previous, &old) == 0 && S_ISREG(old.st_mode);
    close(previous);
    if (inStep) return Outcome::Ok();
    // The old file is kept whole beside the target before it goes; without
    // its backup it is not replaced.
    if (keepBackup && plain) {
      if (Outcome backup = KeepBackup(target); !backup) {
        return Outcome::Failed("Sicherungskopie " + target + kBackupSuffix + " nicht möglich: " + backup.reason);
      }
    }
  }
  const std::string dir = ParentOf(target);
  for (int attempt = 1;; ++attempt) {
    bool changed = false;
    Outcome result = CopyOnce(in, st, dir, target, failIfExists, &changed);
    if (!changed || attempt == kAttempts) return result;
    // The server's file is being saved: a little later it may hold still.
    usleep(kPauseMicroseconds);
    if (fstat(in, &st) != 0 || lseek(in, 0, SEEK_SET) != 0) return PosixFailure().AtSource();
  }
}

}  // namespace

Outcome SafeCopy(const std::string& existing, const std::string& linkOrTarget, bool failIfExists, bool keepBackup) {
  std::string target;
  if (Outcome resolved = ResolveTarget(linkOrTarget, failIfExists, &target); !resolved) return resolved;
  int in = open(existing.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return PosixFailure().AtSource();
  struct stat st;
  Outcome result =
      fstat(in, &st) == 0 ? CopyFromOpen(in, st, target, failIfExists, keepBackup) : PosixFailure().AtSource();
  close(in);
  return result;
}

Outcome SafeCopyFromOpen(int in, const struct stat& opened, const std::string& linkOrTarget, bool failIfExists,
                         bool keepBackup) {
  std::string target;
  if (Outcome resolved = ResolveTarget(linkOrTarget, failIfExists, &target); !resolved) return resolved;
  if (lseek(in, 0, SEEK_SET) != 0) return PosixFailure().AtSource();
  return CopyFromOpen(in, opened, target, failIfExists, keepBackup);
}

}  // namespace kavelin
