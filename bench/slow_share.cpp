// A folder seen read-only through a file system that answers every operation
// only after a set delay, as a server share behind a branch office's network
// does, and counts the operations:
//
//   slow_share FOLDER MOUNTPOINT DELAY_MS [NAME]
//
// Runs in the foreground until it is unmounted (fusermount3 -u MOUNTPOINT) or
// killed (it mounts with auto_unmount). NAME (default slow_share) is the
// name the mount table shows for it, for whoever clears away what is left. SIGUSR1 writes "ops N" (the operations
// since the last SIGUSR1, or since the mount) to standard output.
//
// In the environment:
//   SLOW_SHARE_SILENT_FROM=OP:N  the share stops answering at the Nth call
//       of OP (open, read, write, getattr, or any): that call and every
//       later one are answered only once their caller's program has ended,
//       as a server that went away mid-way.
//   SLOW_SHARE_WRITABLE=1  files may be made, written, renamed and removed
//       (a log file, a local folder).
//   SLOW_SHARE_PLAIN=1  with it, a file system of few calls, as FAT through
//       FUSE is: no hard links, no rename that refuses to replace, no modes.
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

std::string root;
long delayNanoseconds = 0;
std::atomic<long> operations{0};
// SLOW_SHARE_TRACE in the environment: each operation on standard error.
bool trace = false;

// A line "Key: value" of /proc/ID/status; empty when there is none.
std::string StatusLine(pid_t id, const char* key) {
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/status", static_cast<int>(id));
  FILE* status = std::fopen(name, "r");
  if (!status) return std::string();
  std::string found;
  char line[256];
  const std::size_t length = std::strlen(key);
  while (found.empty() && std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, key, length) == 0 && line[length] == ':') found = line + length + 1;
  }
  std::fclose(status);
  return found;
}

// Whether the thread `id` is in its exit: the kernel's PF_EXITING among the
// flags of /proc/ID/stat (the ninth field, after the name in parentheses).
bool Exiting(pid_t id) {
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/stat", static_cast<int>(id));
  FILE* stat = std::fopen(name, "r");
  if (!stat) return true;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, stat) != nullptr;
  std::fclose(stat);
  const char* after = read ? std::strrchr(line, ')') : nullptr;
  unsigned long flags = 0;
  if (!after || std::sscanf(after + 1, " %*c %*d %*d %*d %*d %*d %lu", &flags) != 1) return false;
  constexpr unsigned long kExiting = 0x4;
  return (flags & kExiting) != 0;
}

// Whether the program of the thread that asked is being ended (it exited
// or was killed: its first thread is gone, the others wait for this answer
// before they can go; or the asking thread is itself in its exit, closing
// the program's files). libfuse's own word for it, an interrupt, does not
// always come: once the kernel has been told that an interrupt is not
// known, it sends none again.
bool CallerEnded(pid_t thread) {
  const std::string group = StatusLine(thread, "Tgid");
  if (group.empty() || Exiting(thread)) return true;
  const pid_t leader = static_cast<pid_t>(std::atol(group.c_str()));
  const std::string state = StatusLine(leader, "State");
  return state.empty() || state.find('Z') != std::string::npos || Exiting(leader);
}

// SLOW_SHARE_SILENT_FROM: the kind of call, and how many of them answer.
std::string silentOp;
long silentAfter = -1;
std::atomic<long> silentSeen{0};
std::atomic<bool> silent{false};

// Every operation starts here: one round trip to the server.
std::string Path(const char* path, const char* what) {
  ++operations;
  if (trace) std::fprintf(stderr, "%s %s (%d)\n", what, path, static_cast<int>(fuse_get_context()->pid));
  if (silentAfter >= 0 && (silentOp == "any" || silentOp == what) && ++silentSeen > silentAfter) silent = true;
  const pid_t caller = fuse_get_context()->pid;
  // In slices, so that a caller that gives up (a program being ended) is
  // answered at once, as a network file system lets a killed program go.
  constexpr long kSlice = 20000000;
  for (long left = silent ? 1L << 62 : delayNanoseconds; left > 0;) {
    const long slice = left < kSlice ? left : kSlice;
    timespec pause{slice / 1000000000, slice % 1000000000};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR && !fuse_interrupted()) {
    }
    left -= slice;
    if (left > 0 && (fuse_interrupted() || CallerEnded(caller))) break;
  }
  return root + path;
}

void RoundTrip(const char* what) { Path("", what); }

int Errno(int result) { return result < 0 ? -errno : 0; }

void* Init(fuse_conn_info* connection, fuse_config* config) {
  // The kernel lets only so many reads ahead and closes wait for a share at
  // once (12 by default, for all programs together); a file server answers
  // as many as it has threads for.
  if (const char* threads = std::getenv("SLOW_SHARE_THREADS")) {
    const unsigned at_once = static_cast<unsigned>(std::strtoul(threads, nullptr, 10));
    connection->max_background = at_once;
    connection->congestion_threshold = at_once * 3 / 4;
  }
  // Every look reaches the server, as on a share without caching: no entry,
  // attribute or data cache kept across calls and opens.
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  config->kernel_cache = 0;
  // SLOW_SHARE_DIRECT: no page cache for the share at all, every read a
  // round trip. Starts of many workstations simulated on one machine then
  // do not share one cache, whose every open drops it and waits for the
  // reads of all the others in flight (no two machines do that).
  config->direct_io = std::getenv("SLOW_SHARE_DIRECT") ? 1 : 0;
  config->auto_cache = 0;
  config->use_ino = 1;
  // A request whose caller is ended is interrupted (SIGUSR1 is the count's).
  config->intr = 1;
  config->intr_signal = SIGUSR2;
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* file) {
  if (file) {
    RoundTrip("fgetattr");
    return Errno(fstat(static_cast<int>(file->fh), st));
  }
  return Errno(lstat(Path(path, "getattr").c_str(), st));
}

int Access(const char* path, int mask) { return Errno(access(Path(path, "access").c_str(), mask)); }

int ReadLink(const char* path, char* buffer, size_t size) {
  ssize_t got = readlink(Path(path, "readlink").c_str(), buffer, size - 1);
  if (got < 0) return -errno;
  buffer[got] = '\0';
  return 0;
}

bool writable = false;

int Open(const char* path, fuse_file_info* file) {
  if ((file->flags & O_ACCMODE) != O_RDONLY && !writable) return -EROFS;
  int fd = open(Path(path, "open").c_str(), file->flags & ~(O_CREAT | O_TRUNC));
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
  int fd = open(Path(path, "create").c_str(), file->flags | O_CREAT, mode);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

bool plain = false;

int Rename(const char* from, const char* to, unsigned int flags) {
  if (flags != 0 && plain) return -EINVAL;
  const std::string target = Path(to, "rename");
  return Errno(
      static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, (root + from).c_str(), AT_FDCWD, target.c_str(), flags)));
}

int Link(const char* from, const char* to) {
  if (plain) return -EPERM;
  return Errno(link((root + from).c_str(), Path(to, "link").c_str()));
}

int Unlink(const char* path) { return Errno(unlink(Path(path, "unlink").c_str())); }

int Chmod(const char* path, mode_t mode, fuse_file_info* file) {
  if (plain) return -ENOSYS;
  if (file) return Errno(fchmod(static_cast<int>(file->fh), mode));
  return Errno(chmod(Path(path, "chmod").c_str(), mode));
}

int Utimens(const char* path, const timespec times[2], fuse_file_info* file) {
  if (file) return Errno(futimens(static_cast<int>(file->fh), times));
  return Errno(utimensat(AT_FDCWD, Path(path, "utimens").c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Truncate(const char* path, off_t size, fuse_file_info* file) {
  if (file) return Errno(ftruncate(static_cast<int>(file->fh), size));
  return Errno(truncate(Path(path, "truncate").c_str(), size));
}

int Fsync(const char*, int, fuse_file_info* file) {
  RoundTrip("fsync");
  return Errno(fsync(static_cast<int>(file->fh)));
}

int MakeDir(const char* path, mode_t mode) { return Errno(mkdir(Path(path, "mkdir").c_str(), mode)); }

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  RoundTrip("write");
  // Appends as the caller asked: the kernel hands the offset of the end.
  ssize_t put = pwrite(static_cast<int>(file->fh), buffer, size, offset);
  return put < 0 ? -errno : static_cast<int>(put);
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  RoundTrip("read");
  ssize_t got = pread(static_cast<int>(file->fh), buffer, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int Flush(const char*, fuse_file_info*) {
  RoundTrip("flush");
  return 0;
}

int Release(const char*, fuse_file_info* file) {
  RoundTrip("release");
  close(static_cast<int>(file->fh));
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  DIR* stream = opendir(Path(path, "readdir").c_str());
  if (!stream) return -errno;
  while (dirent* entry = readdir(stream)) {
    struct stat st {};
    st.st_ino = entry->d_ino;
    st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0))) break;
  }
  closedir(stream);
  return 0;
}

int StatFs(const char* path, struct statvfs* st) { return Errno(statvfs(Path(path, "statfs").c_str(), st)); }

// libfuse interrupts a worker with this signal; the sleep then ends.
void Interrupted(int) {}

void Report(int) {
  // Only async-signal-safe calls here: the digits by hand, one write.
  char text[32] = "ops ";
  char digits[20];
  int n = 0;
  long count = operations.exchange(0);
  do {
    digits[n++] = static_cast<char>('0' + count % 10);
    count /= 10;
  } while (count > 0);
  int length = 4;
  while (n > 0) text[length++] = digits[--n];
  text[length++] = '\n';
  ssize_t ignored = write(STDOUT_FILENO, text, static_cast<size_t>(length));
  (void)ignored;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: slow_share FOLDER MOUNTPOINT DELAY_MS [NAME]\n");
    return 2;
  }
  // The share ends with whoever started it (a test killed at its time-out),
  // and its mount with it (auto_unmount): nothing is left behind.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  char* real = realpath(argv[1], nullptr);
  if (!real) {
    std::perror(argv[1]);
    return 2;
  }
  root = real;
  trace = std::getenv("SLOW_SHARE_TRACE") != nullptr;
  std::free(real);
  delayNanoseconds = static_cast<long>(std::strtod(argv[3], nullptr) * 1e6);
  if (const char* from = std::getenv("SLOW_SHARE_SILENT_FROM")) {
    const char* colon = std::strchr(from, ':');
    if (colon) {
      silentOp.assign(from, colon);
      silentAfter = std::atol(colon + 1) - 1;
    }
  }
  writable = std::getenv("SLOW_SHARE_WRITABLE") != nullptr;
  plain = std::getenv("SLOW_SHARE_PLAIN") != nullptr;
  struct sigaction report {};
  report.sa_handler = Report;
  report.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &report, nullptr);
  struct sigaction interrupted {};
  interrupted.sa_handler = Interrupted;  // without SA_RESTART: the sleep ends
  sigaction(SIGUSR2, &interrupted, nullptr);

  fuse_operations ops{};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.access = Access;
  ops.readlink = ReadLink;
  ops.open = Open;
  ops.read = Read;
  ops.flush = Flush;
  ops.release = Release;
  if (writable) {
    ops.create = Create;
    ops.write = Write;
    ops.rename = Rename;
    ops.link = Link;
    ops.unlink = Unlink;
    ops.chmod = Chmod;
    ops.utimens = Utimens;
    ops.truncate = Truncate;
    ops.fsync = Fsync;
    ops.mkdir = MakeDir;
  }
  ops.readdir = ReadDir;
  ops.statfs = StatFs;
  std::string options = std::string(writable ? "rw" : "ro") +
                        ",auto_unmount,subtype=slow_share,fsname=" + (argc == 5 ? argv[4] : "slow_share");
  // As many operations at once as a file server answers at once (libfuse's
  // own default is 10 threads).
  if (const char* threads = std::getenv("SLOW_SHARE_THREADS")) options += std::string(",max_threads=") + threads;
  char foreground[] = "-f", dashO[] = "-o";
  char* args[] = {argv[0], foreground, dashO, options.data(), argv[2], nullptr};
  return fuse_main(5, args, &ops, nullptr);
}
