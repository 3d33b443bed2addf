// The file system of a POSIX machine.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix_failure.h"
#include "platform/safe_copy_posix.h"

namespace kavelin {
namespace {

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
      if (errno != EINTR) return PosixFailure();
    }
  }

 private:
  int fd_;
};

class PosixFileSystem : public FileSystem {
 public:
  Outcome QueryFileLength(const std::string& path, std::uint64_t* length) override {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return PosixFailure();
    if (S_ISDIR(st.st_mode)) return PosixFailure(EISDIR);
    *length = static_cast<std::uint64_t>(st.st_size);
    return Outcome::Ok();
  }

  Outcome QueryAttributes(const std::string& path, std::uint32_t* attributes) override {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return PosixFailure();
    *attributes = S_ISDIR(st.st_mode) ? kAttributeDirectory : 0x20u;
    return Outcome::Ok();
  }

  Outcome CopyFile(const std::string& existing, const std::string& target,
                   bool failIfExists) override {
    return SafeCopy(existing, target, failIfExists, &replaced_);
  }

  Outcome LastWriteTime(const std::string& path, SystemTime* utc) override {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return PosixFailure();
    struct stat st;
    int error = fstat(fd, &st) != 0 ? errno : (S_ISREG(st.st_mode) ? 0 : EISDIR);
    close(fd);
    if (error) return PosixFailure(error);
    return UtcFields(st.st_mtim, utc) ? Outcome::Ok() : PosixFailure(EOVERFLOW);
  }

  Outcome MakeDirectory(const std::string& path) override {
    return mkdir(path.c_str(), 0777) == 0 ? Outcome::Ok() : PosixFailure();
  }

  Outcome DeleteFile(const std::string& path) override {
    return unlink(path.c_str()) == 0 ? Outcome::Ok() : PosixFailure();
  }

  Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) override {
    names->clear();
    DIR* stream = opendir(dir.c_str());
    if (!stream) return PosixFailure();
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
    if (error) return PosixFailure(error);
    return Outcome::Ok();
  }

  Outcome OpenForInput(const std::string& path, std::unique_ptr<InputFile>* file) override {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return PosixFailure();
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      close(fd);
      return PosixFailure(EISDIR);
    }
    *file = std::make_unique<PosixInputFile>(fd);
    return Outcome::Ok();
  }

  Outcome CreateEmptyFile(const std::string& path) override {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return PosixFailure();
    close(fd);
    return Outcome::Ok();
  }

 private:
  ReplacedFiles replaced_;
};

}  // namespace

std::unique_ptr<FileSystem> MakeRealFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace kavelin
