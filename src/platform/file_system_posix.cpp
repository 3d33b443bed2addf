// The file system of a POSIX machine.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/far_file.h"
#include "platform/file_system.h"
#include "platform/kept_files.h"
#include "platform/posix_failure.h"
#include "platform/safe_copy.h"

namespace kavelin {
namespace {

// A time before 1970 falls to the earlier second: half a second before it is tv_sec -1 with
// tv_nsec 500000000, which gives -1.
FileTime WriteTimeOf(const struct stat& st) {
  // Whole seconds, the fraction dropped (tv_nsec is never negative).
  return FileTime{std::chrono::seconds{st.st_mtim.tv_sec}};
}

class PosixFileSystem : public FileSystem {
 public:
  Outcome Inspect(const std::string& path, PathFacts* facts) override { return InspectByIdentity(path, facts); }

  Outcome CopyFile(const std::string& existing, const std::string& target, CopyMode mode) override {
    return SafeCopy(existing, target, {mode});
  }
  Outcome PlanCopy(const std::string& existing, const std::string& target, CopyMode mode, CopyPlan* plan) override {
    return SafeCopy(existing, target, {mode, plan});
  }

  Outcome ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) override {
    struct stat st;
    {
      // O_NONBLOCK lets the open of a FIFO with no writer return at once instead of hanging. A
      // directory opens read-only without error too, so both are refused only by the type check
      // after fstat.
      int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) return PosixFailure();
      // Saved before close, which may overwrite errno.
      const int error = fstat(fd, &st) != 0 ? errno : 0;
      close(fd);
      if (error) return PosixFailure(error);
    }
    if (!S_ISREG(st.st_mode)) return NotAFile(S_ISDIR(st.st_mode));
    *written = WriteTimeOf(st);
    *size = static_cast<std::uint64_t>(st.st_size);
    return Outcome::Ok();
  }

  Outcome MakeDirectory(const std::string& path) override {
    // The umask narrows 0777. Only the last part of the path is made, and a path that already
    // exists is a failure.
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
    // readdir returns null both at the end and on an error; only errno tells them apart, so it has
    // to be zero before each call.
    errno = 0;
    while (dirent* entry = readdir(stream)) {
      if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
      bool plain = entry->d_type == DT_REG;
      // Some file systems give no type, and a link's type says nothing of its target. fstatat with
      // flags 0 follows links, so a link to a plain file is listed and a dangling one is left out.
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st;
        plain = fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
      }
      if (plain) names->emplace_back(entry->d_name);
      // A failed fstatat, as on a dangling link, leaves errno set; without this the end of the
      // directory would pass for a read error.
      errno = 0;
    }
    int error = errno;
    closedir(stream);
    // Directory order: nobody reads the listing in order, and sorting
    // tens of thousands of names would cost more than it shows.
    if (error) return PosixFailure(error);
    return Outcome::Ok();
  }

  Outcome ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline, std::string* bytes) override {
    return ReadHeldStill(path, limit, deadline, bytes);
  }

  Outcome CreateEmptyFile(const std::string& path) override {
    // O_EXCL: never through a link into a place the link names.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return Outcome::Ok();
    }
    // lstat looks at the name itself, so a link, even one to a plain file, is still a failure.
    struct stat st;
    // A plain file that appeared meanwhile is kept as it is.
    if (errno == EEXIST && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return Outcome::Ok();
    return PosixFailure();
  }

  // Identifies `a` first, then `b`; the first failure is returned and `*same` stays as it was.
  Outcome SameFile(const std::string& a, const std::string& b, bool* same) override {
    return SameFileByIdentity(a, b, same);
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace kavelin
