// The file system of a POSIX machine.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "platform/system_reason.h"

namespace kavelin {
namespace {

// Temporary copies are hidden and carry this prefix and suffix, so that no
// listing counts them and a later copy can tell them from real files.
constexpr char kTempPrefix[] = ".kavelin-";
constexpr char kTempSuffix[] = ".tmp";

Outcome Failure(int error = errno) { return Outcome::Failed(SystemReason(error), error == ENOENT); }

// The UTC calendar fields of a file time. Worked out directly: gmtime_r
// would first load the time-zone database, which a UTC date never needs.
// Times more than a million years from 1970 are refused.
bool UtcFields(const timespec& time, SystemTime* utc) {
  constexpr std::int64_t kSecondsPerDay = 86400, kDayLimit = 366LL * 1000000;
  std::int64_t dayCount = time.tv_sec / kSecondsPerDay, second = time.tv_sec % kSecondsPerDay;
  if (second < 0) {
    second += kSecondsPerDay;
    --dayCount;
  }
  if (dayCount < -kDayLimit || dayCount > kDayLimit) return false;
  const std::chrono::year_month_day date{
      std::chrono::sys_days{std::chrono::days{static_cast<int>(dayCount)}}};
  utc->wYear = static_cast<int>(date.year());
  utc->wMonth = static_cast<int>(static_cast<unsigned>(date.month()));
  utc->wDay = static_cast<int>(static_cast<unsigned>(date.day()));
  utc->wHour = static_cast<int>(second / 3600);
  utc->wMinute = static_cast<int>(second / 60 % 60);
  utc->wSecond = static_cast<int>(second % 60);
  utc->wMilliseconds = static_cast<int>(time.tv_nsec / 1000000);
  return true;
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsTemporaryName(const char* name) {
  std::size_t length = std::strlen(name);
  std::size_t prefix = sizeof kTempPrefix - 1, suffix = sizeof kTempSuffix - 1;
  return length > prefix + suffix && std::strncmp(name, kTempPrefix, prefix) == 0 &&
         std::strcmp(name + length - suffix, kTempSuffix) == 0;
}

// A copy in progress holds a lock on its temporary file; a temporary file
// whose lock can be taken was left by a copy that died, and goes.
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
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
    return Failure();
  }
  constexpr std::size_t kChunk = 1 << 16;
  // On the heap, made when first needed: as static thread-local storage the
  // buffers would be zeroed for every thread before the program even began.
  static thread_local std::unique_ptr<char[]> chunk(new char[kChunk]);
  char* buffer = chunk.get();
  for (;;) {
    ssize_t got = read(in, buffer, kChunk);
    if (got == 0) return Outcome::Ok();
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failure();
    }
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return Failure();
      }
      done += put;
    }
  }
}

Outcome MoveIntoPlace(const std::string& temp, const std::string& target, bool failIfExists) {
  if (!failIfExists) return rename(temp.c_str(), target.c_str()) == 0 ? Outcome::Ok() : Failure();
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return Outcome::Ok();
  }
  if (errno != EINVAL && errno != ENOSYS) return Failure();
  // File systems without RENAME_NOREPLACE: a hard link never replaces either.
  if (link(temp.c_str(), target.c_str()) != 0) return Failure();
  unlink(temp.c_str());
  return Outcome::Ok();
}

// Whether `fd` holds exactly the bytes of `in` from where both stand.
bool SameBytes(int in, int fd) {
  constexpr std::size_t kChunk = 1 << 16;
  static thread_local std::unique_ptr<char[]> oursChunk(new char[kChunk]), theirsChunk(new char[kChunk]);
  char* ours = oursChunk.get();
  char* theirs = theirsChunk.get();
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

// A target that already has the source's bytes, time and mode is left as it
// is: most starts find config.sup unchanged, and a rewrite would cost a flush
// to disk for nothing. `fd` is the open target.
bool AlreadyInStep(int in, const struct stat& source, int fd) {
  struct stat st;
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == source.st_size &&
              st.st_mtim.tv_sec == source.st_mtim.tv_sec && st.st_mtim.tv_nsec == source.st_mtim.tv_nsec &&
              (st.st_mode & 07777) == (source.st_mode & 07777) && SameBytes(in, fd);
  if (!same) lseek(in, 0, SEEK_SET);
  return same;
}

// Files that a copy replaced, held open until the program ends. Replacing a
// file frees its blocks, and on a disk mounted with discard that waits for
// the device; with the old file still open the freeing happens at its last
// close, after the run rather than while the window shows it.
class ReplacedFiles {
 public:
  ReplacedFiles() = default;
  ReplacedFiles(const ReplacedFiles&) = delete;
  ReplacedFiles& operator=(const ReplacedFiles&) = delete;
  ~ReplacedFiles() {
    for (int fd : fds_) close(fd);
  }

  void Hold(int fd) {
    // A start replaces at most three files; a long-lived caller that copies
    // far more must not run out of descriptors.
    if (fds_.size() == kMost) {
      close(fds_.front());
      fds_.erase(fds_.begin());
    }
    fds_.push_back(fd);
  }

 private:
  static constexpr std::size_t kMost = 8;
  std::vector<int> fds_;
};

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  Outcome Read(char* buffer, std::size_t size, std::size_t* got) override {
    for (;;) {
      ssize_t n = read(fd_, buffer, size);
      if (n >= 0) {
        *got = static_cast<std::size_t>(n);
        return Outcome::Ok();
      }
      if (errno != EINTR) return Failure();
    }
  }

 private:
  int fd_;
};

class PosixFileSystem : public FileSystem {
 public:
  Outcome QueryFileLength(const std::string& path, std::uint64_t* length) override {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return Failure();
    if (S_ISDIR(st.st_mode)) return Failure(EISDIR);
    *length = static_cast<std::uint64_t>(st.st_size);
    return Outcome::Ok();
  }

  Outcome QueryAttributes(const std::string& path, std::uint32_t* attributes) override {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return Failure();
    *attributes = S_ISDIR(st.st_mode) ? kAttributeDirectory : 0x20u;
    return Outcome::Ok();
  }

  Outcome CopyFile(const std::string& existing, const std::string& target,
                   bool failIfExists) override {
    struct stat st;
    if (failIfExists && lstat(target.c_str(), &st) == 0) return Failure(EEXIST);
    int in = open(existing.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return Failure();
    int error = fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error) {
      close(in);
      return Failure(error);
    }
    int previous = failIfExists ? -1 : open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (previous >= 0 && AlreadyInStep(in, st, previous)) {
      close(previous);
      close(in);
      return Outcome::Ok();
    }
    std::string dir = ParentOf(target);
    RemoveAbandonedTemporaries(dir);
    std::string temp = dir + "/" + kTempPrefix + "XXXXXX" + kTempSuffix;
    int out = mkostemps(temp.data(), sizeof kTempSuffix - 1, O_CLOEXEC);
    if (out < 0) {
      Outcome failed = Failure();
      if (previous >= 0) close(previous);
      close(in);
      return failed;
    }
    flock(out, LOCK_EX);
    Outcome result = CopyContent(in, out);
    close(in);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (result && fchmod(out, st.st_mode & 07777) != 0) result = Failure();
    if (result && futimens(out, times) != 0) result = Failure();
    if (result && fsync(out) != 0) result = Failure();
    if (close(out) != 0 && result) result = Failure();
    if (result) result = MoveIntoPlace(temp, target, failIfExists);
    // The rename itself is not forced to disk: after a crash the folder holds
    // either the old file or the complete new one, and both are whole.
    if (!result) unlink(temp.c_str());
    if (previous >= 0) {
      if (result) {
        replaced_.Hold(previous);
      } else {
        close(previous);
      }
    }
    return result;
  }

  Outcome LastWriteTime(const std::string& path, SystemTime* utc) override {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Failure();
    struct stat st;
    int error = fstat(fd, &st) != 0 ? errno : (S_ISREG(st.st_mode) ? 0 : EISDIR);
    close(fd);
    if (error) return Failure(error);
    return UtcFields(st.st_mtim, utc) ? Outcome::Ok() : Failure(EOVERFLOW);
  }

  Outcome MakeDirectory(const std::string& path) override {
    return mkdir(path.c_str(), 0777) == 0 ? Outcome::Ok() : Failure();
  }

  Outcome DeleteFile(const std::string& path) override {
    return unlink(path.c_str()) == 0 ? Outcome::Ok() : Failure();
  }

  Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) override {
    names->clear();
    DIR* stream = opendir(dir.c_str());
    if (!stream) return Failure();
    int dirFd = dirfd(stream);
    errno = 0;
    while (dirent* entry = readdir(stream)) {
      if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
      bool plain = entry->d_type == DT_REG;
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st;
        plain = fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
      }
      if (plain) names->emplace_back(entry->d_name);
      errno = 0;
    }
    int error = errno;
    closedir(stream);
    // Directory order: nobody reads the listing in order, and sorting
    // tens of thousands of names would cost more than it shows.
    if (error) return Failure(error);
    return Outcome::Ok();
  }

  Outcome OpenForInput(const std::string& path, std::unique_ptr<InputFile>* file) override {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure();
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      close(fd);
      return Failure(EISDIR);
    }
    *file = std::make_unique<PosixInputFile>(fd);
    return Outcome::Ok();
  }

  Outcome CreateEmptyFile(const std::string& path) override {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Failure();
    close(fd);
    return Outcome::Ok();
  }

 private:
  ReplacedFiles replaced_;
};

}  // namespace

std::unique_ptr<FileSystem> MakeRealFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace kavelin
