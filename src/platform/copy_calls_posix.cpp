// The calls of the crash-safe copy on POSIX (see copy_calls.h).
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/copy_calls.h"

namespace kavelin::copy_calls {
namespace {

// Only the permission bits: a setuid, setgid or sticky bit of the server's
// file does not travel.
constexpr mode_t kCopiedMode = 0777;

int Fd(std::intptr_t native) { return static_cast<int>(native); }

Code LastError() { return errno; }

// tv_nsec is never negative: tv_sec is the second rounded down.
Moment MomentOf(const timespec& time) { return {static_cast<std::int64_t>(time.tv_sec), time.tv_nsec}; }

// The folder itself, for calls that want a directory's name.
std::string FolderName(const std::string& folder) { return folder.empty() ? "." : folder; }

}  // namespace

Code File::Read(char* buffer, std::size_t size, std::size_t* got) {
  for (;;) {
    ssize_t n = read(Fd(native_), buffer, size);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return LastError();
  }
}

Code File::Write(const char* buffer, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    ssize_t put = write(Fd(native_), buffer + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

namespace {

// What a look at a file shows, from the system's answer.
Facts FactsOf(const struct stat& st) {
  Facts facts;
  facts.plain = S_ISREG(st.st_mode);
  facts.directory = S_ISDIR(st.st_mode);
  facts.size = static_cast<std::uint64_t>(st.st_size);
  facts.written = MomentOf(st.st_mtim);
  facts.changed = MomentOf(st.st_ctim);
  facts.mode = st.st_mode & kCopiedMode;
  facts.volume = st.st_dev;
  facts.index = st.st_ino;
  facts.links = static_cast<std::uint32_t>(st.st_nlink);
  facts.owner = st.st_uid;
  facts.group = st.st_gid;
  return facts;
}

}  // namespace

Code File::Look(Facts* facts) {
  struct stat st;
  if (fstat(Fd(native_), &st) != 0) return LastError();
  *facts = FactsOf(st);
  return 0;
}

Code File::LookAsOpened(Facts* facts) {
  // Whatever the kernel holds for the file since its open looked it up; on
  // a local disk that is the file as it is.
  struct statx sx;
  if (statx(Fd(native_), "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_BASIC_STATS, &sx) != 0) {
    return errno == ENOSYS ? Look(facts) : LastError();
  }
  struct stat st {};
  st.st_mode = sx.stx_mode;
  st.st_size = static_cast<off_t>(sx.stx_size);
  st.st_mtim = {static_cast<time_t>(sx.stx_mtime.tv_sec), static_cast<long>(sx.stx_mtime.tv_nsec)};
  st.st_ctim = {static_cast<time_t>(sx.stx_ctime.tv_sec), static_cast<long>(sx.stx_ctime.tv_nsec)};
  st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  st.st_ino = sx.stx_ino;
  st.st_nlink = sx.stx_nlink;
  st.st_uid = sx.stx_uid;
  st.st_gid = sx.stx_gid;
  *facts = FactsOf(st);
  return 0;
}

Code File::Rewind() { return lseek(Fd(native_), 0, SEEK_SET) == 0 ? 0 : LastError(); }

Code File::TakeStamp(const Facts& source) {
  // A file system that keeps no modes (FAT through FUSE) takes the time alone.
  if (fchmod(Fd(native_), static_cast<mode_t>(source.mode & kCopiedMode)) != 0 && errno != ENOSYS &&
      errno != EOPNOTSUPP && errno != EPERM) {
    return LastError();
  }
  const timespec times[2] = {{0, UTIME_NOW},
                             {static_cast<time_t>(source.written.seconds), static_cast<long>(source.written.fraction)}};
  return futimens(Fd(native_), times) == 0 ? 0 : LastError();
}

Code File::TakeOwner(const Facts& like) {
  if (fchown(Fd(native_), like.owner, like.group) == 0) return 0;
  return errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL ? 0 : LastError();
}

Code File::Flush() { return fsync(Fd(native_)) == 0 ? 0 : LastError(); }

Code File::Close() {
  if (native_ == kNone) return 0;
  const int fd = Fd(native_);
  native_ = kNone;
  return close(fd) == 0 ? 0 : LastError();
}

Code OpenSource(const std::string& path, File* file) {
  // Without waiting for a writer, should the path be a FIFO.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return LastError();
  file->Adopt(fd);
  return 0;
}

Code HoldSource(const std::string& path, File* file) {
  int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return LastError();
  file->Adopt(fd);
  return 0;
}

Code OpenHeld(File* file) {
  // Through the descriptor's own name: the kernel opens the file it leads
  // to, with no lookup of the path.
  const std::string held = "/proc/self/fd/" + std::to_string(Fd(file->Native()));
  int fd = open(held.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return LastError();
  file->Adopt(fd);
  return 0;
}

Code OpenTarget(const std::string& path, File* file) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return LastError();
  file->Adopt(fd);
  return 0;
}

Code LookAtTarget(const std::string& path, Facts* facts) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return LastError();
  *facts = FactsOf(st);
  return 0;
}

std::uint32_t ModeInPlaceOf(std::uint32_t source, std::uint32_t) { return source; }

bool HoldingBlocksReplacement() { return false; }
bool IsFolderNotReadable(Code code) { return code == EACCES; }
bool IsBusy(Code) { return false; }
bool IsHeldOpen(Code, const std::string&) { return false; }  // an open file is replaced all the same
bool IsNotFound(Code code) { return code == ENOENT; }
// An open file is no hindrance here, and nobody needs to be named.
std::string HoldersOf(const std::string&) { return {}; }
Code AlreadyExists() { return EEXIST; }
Code NotFound() { return ENOENT; }
Code NotSupported() { return EOPNOTSUPP; }
Code TimedOut() { return ETIMEDOUT; }

Code ResolveTarget(const std::string& path, std::string* target, bool* dangling) {
  *target = path;
  *dangling = false;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
  if (!resolved) {
    *dangling = true;
    return LastError();
  }
  *target = resolved.get();
  return 0;
}

Code OpenToLook(const std::string& path, File* file) { return OpenSource(path, file); }

Code MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

Code RemoveName(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : errno; }

namespace {

// The plain files of an open folder stream, which this closes.
Code ListPlainFileNamesOf(DIR* stream, std::vector<std::string>* names) {
  const int folderFd = dirfd(stream);
  errno = 0;
  while (dirent* entry = readdir(stream)) {
    if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
    bool plain = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st;
      plain = fstatat(folderFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    if (plain) names->emplace_back(entry->d_name);
    errno = 0;
  }
  const int error = errno;
  closedir(stream);
  return error;
}

}  // namespace

Code ListPlainFileNames(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  DIR* stream = opendir(folder.c_str());
  if (!stream) return errno;
  return ListPlainFileNamesOf(stream, names);
}

Code MayWriteIn(const std::string& folder) {
  return faccessat(AT_FDCWD, FolderName(folder).c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

Code HoldFolderOpen(const std::string& folder, File* held) {
  const int fd = open(FolderName(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  held->Adopt(fd);
  return 0;
}

Code ListPlainFileNamesHeld(const File& held, const std::string&, std::vector<std::string>* names) {
  names->clear();
  // A descriptor of its own for the stream, from the start of the folder.
  const int fd = openat(static_cast<int>(held.Native()), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* stream = fdopendir(fd);
  if (!stream) {
    const int error = errno;
    close(fd);
    return error;
  }
  return ListPlainFileNamesOf(stream, names);
}

Code RemoveNameHeld(const File& held, const std::string&, const std::string& name) {
  return unlinkat(static_cast<int>(held.Native()), name.c_str(), 0) == 0 ? 0 : errno;
}

Code CreateEmpty(const std::string& path) {
  // O_EXCL: never through a link into a place the link names.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    return 0;
  }
  const int error = errno;
  // A plain file that appeared meanwhile is kept as it is.
  struct stat st;
  if (error == EEXIST && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return 0;
  return error;
}

Code Identify(const std::string& path, Facts* facts) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno == ENOTDIR ? ENOENT : errno;
  *facts = Facts{};
  facts->plain = S_ISREG(st.st_mode);
  facts->directory = S_ISDIR(st.st_mode);
  facts->size = static_cast<std::uint64_t>(st.st_size);
  facts->written = Moment{st.st_mtim.tv_sec, static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
  facts->volume = st.st_dev;
  facts->index = st.st_ino;
  facts->links = static_cast<std::uint32_t>(st.st_nlink);
  facts->owner = st.st_uid;
  facts->group = st.st_gid;
  return 0;
}

std::string NameUsed(const std::string& path) { return path; }

// A device lives under /dev, reached by its path: a name alone is no device.
bool IsDeviceName(const std::string&) { return false; }

bool SameName(const std::string& a, const std::string& b) { return a == b; }

bool NameExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

Code MayReplace(const std::string&) { return 0; }

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Code ListNames(const std::string& folder, const std::string& prefix, std::vector<std::string>* names) {
  names->clear();
  DIR* stream = opendir(FolderName(folder).c_str());
  if (!stream) return LastError();
  while (dirent* entry = readdir(stream)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) names->emplace_back(entry->d_name);
  }
  closedir(stream);
  return 0;
}

Code ListNamesHeld(const FolderLock& lock, const std::string& folder, const std::string& prefix,
                   std::vector<std::string>* names) {
  if (lock.native_ < 0) return ListNames(folder, prefix, names);
  names->clear();
  // The lock's own descriptor of the folder, opened for the lock and read
  // only here, once: it stands at its start.
  const int fd = Fd(lock.native_);
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got < 0) return LastError();
    if (got == 0) return 0;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) names->emplace_back(entry->d_name);
      at += entry->d_reclen;
    }
  }
}

void FolderLock::Release() {
  if (native_ < 0) return;
  close(Fd(native_));  // the lock goes with the descriptor
  native_ = -1;
}

Code LockFolder(const std::string& folder, std::chrono::milliseconds patience, FolderLock* lock) {
  int fd = open(FolderName(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      const Code code = errno == EWOULDBLOCK ? TimedOut() : LastError();
      close(fd);
      return code;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  lock->Release();
  lock->native_ = fd;
  return 0;
}

Code CreateTemporary(const std::string& path, File* file) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return LastError();
  flock(fd, LOCK_EX);  // a new file of our own: granted at once
  file->Adopt(fd);
  return 0;
}

void RemoveIfAbandoned(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
  close(fd);
}

void Remove(const std::string& path) { unlink(path.c_str()); }

void Discard(File&, const std::string& path) { unlink(path.c_str()); }

Code RenameOver(File*, const std::string& path, const std::string& target, bool replace, bool) {
  if (replace) return rename(path.c_str(), target.c_str()) == 0 ? 0 : LastError();
  if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return LastError();
  // File systems without RENAME_NOREPLACE: a hard link never replaces either.
  if (link(path.c_str(), target.c_str()) == 0) {
    unlink(path.c_str());
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return LastError();
  // Nor hard links (FAT): the caller holds the folder's lock, so no start of
  // ours makes the name between this look and the rename.
  if (NameExists(target)) return EEXIST;
  return rename(path.c_str(), target.c_str()) == 0 ? 0 : LastError();
}

Code HardLink(const std::string& path, const std::string& link) {
  return ::link(path.c_str(), link.c_str()) == 0 ? 0 : LastError();
}

std::uint64_t ProcessAndClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  static const pid_t process = getpid();  // only mixed in: a name taken is tried again
  return (static_cast<std::uint64_t>(process) << 40) ^
         (static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec));
}

}  // namespace kavelin::copy_calls
