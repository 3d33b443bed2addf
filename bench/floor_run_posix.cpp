#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "floor_copy.h"
#include "floor_run.h"

namespace {

// A server file as opened: the facts the kernel has from the open (no
// further round trip on a share), and its bytes once read. Opened when
// asked (OpenNow); closed by whoever holds it, when it goes.
struct ServerFile {
  std::string path;
  int fd = -1;
  struct stat st {};
  std::string bytes;

  explicit ServerFile(std::string at) : path(std::move(at)) {}
  // Opened for reading (by its path, or with O_PATH only held, to look at).
  void OpenNow(int how = O_RDONLY) {
    fd = open(path.c_str(), how | O_CLOEXEC);
    struct statx sx;
    if (fd < 0 || statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_BASIC_STATS, &sx) != 0) return;
    st.st_size = static_cast<off_t>(sx.stx_size);
    st.st_mode = sx.stx_mode;
    st.st_mtim = {static_cast<time_t>(sx.stx_mtime.tv_sec), static_cast<long>(sx.stx_mtime.tv_nsec)};
    st.st_atim = {static_cast<time_t>(sx.stx_atime.tv_sec), static_cast<long>(sx.stx_atime.tv_nsec)};
  }
  ~ServerFile() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  bool Open() const { return fd >= 0; }
  // The file held with O_PATH, opened for reading through its descriptor's
  // name: no lookup of its path again.
  bool OpenHeld() {
    const int readable = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    Close();
    fd = readable;
    return fd >= 0;
  }
  // The whole file; its size is known, so no read for the end.
  bool Read() {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t got = read(fd, bytes.data() + at, bytes.size() - at);
      if (got <= 0) return false;
      at += static_cast<std::size_t>(got);
    }
    return true;
  }
  // The look after reading: the bytes are those of the facts.
  bool HeldStill() const {
    struct stat after;
    return fstat(fd, &after) == 0 && after.st_size == st.st_size && after.st_mtim.tv_sec == st.st_mtim.tv_sec &&
           after.st_mtim.tv_nsec == st.st_mtim.tv_nsec;
  }
};

// A local file as a decision needs it: its facts, and its bytes only when
// they are compared.
struct LocalFile {
  int fd = -1;
  struct stat st {};

  explicit LocalFile(const std::string& path) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && fstat(fd, &st) != 0) Close();
  }
  ~LocalFile() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  bool There() const { return fd >= 0; }
  // Whether it holds `bytes`: read only when the sizes agree.
  bool Holds(const std::string& bytes) const {
    if (!There() || st.st_size != static_cast<off_t>(bytes.size())) return false;
    std::string theirs(bytes.size(), '\0');
    return read(fd, theirs.data(), theirs.size()) == static_cast<ssize_t>(theirs.size()) && theirs == bytes;
  }
};

// The old file kept as "<to>.bak": a second name, renamed over the last one.
bool Backup(const std::string& to) {
  const std::string name = to + ".kavelin-bak.tmp";
  return link(to.c_str(), name.c_str()) == 0 && rename(name.c_str(), (to + ".bak").c_str()) == 0;
}

// Writes the server's bytes over `to`, keeping the old ones unless they are the same.
bool Replace(const ServerFile& from, const std::string& to, const LocalFile& old, bool sameBytes) {
  return from.HeldStill() && (!old.There() || sameBytes || Backup(to)) && FloorPlaceBytes(from.bytes, from.st, to);
}

bool KeepSup(ServerFile& from, const std::string& local) {
  from.OpenNow();
  if (!from.Open() || !from.Read()) return false;
  const LocalFile old(local);
  const bool same = old.Holds(from.bytes);
  const bool inStep =
      same && old.st.st_mtim.tv_sec == from.st.st_mtim.tv_sec && (old.st.st_mode & 0777) == (from.st.st_mode & 0777);
  return inStep || Replace(from, local, old, same);
}

// The local file of a pair is replaced when the server's is newer (to the
// second), when both carry the same second but not the same size, or when
// the local one lies more than a day beyond the clock.
bool Replaces(const struct stat& server, const struct stat& local) {
  const time_t theirs = server.st_mtim.tv_sec, mine = local.st_mtim.tv_sec;
  return theirs > mine || (theirs == mine && server.st_size != local.st_size) ||
         (theirs != mine && mine > time(nullptr) + 86400);
}

// The server's file is held with O_PATH (on a share its lookup alone: no
// open, no close) and decided on what the lookup brought; opened for reading
// only to be copied.
bool KeepPair(ServerFile& from, const std::string& local) {
  from.OpenNow(O_PATH);
  if (!from.Open()) return false;
  const LocalFile old(local);
  if (!old.There()) return false;
  return !Replaces(from.st, old.st) ||
         (from.OpenHeld() && from.Read() && Replace(from, local, old, old.Holds(from.bytes)));
}

// What the run waits for: the three decisions made and their copies in
// place. The server files are closed afterwards, by the threads that
// opened them, as the program closes them while it goes on.
struct Decisions {
  std::mutex mutex;
  std::condition_variable made;
  int left = 3;
  bool done[3] = {};
};

bool ListPlain(const std::string& dir) {
  DIR* stream = opendir(dir.c_str());
  if (!stream) return false;
  std::size_t count = 0;
  while (dirent* entry = readdir(stream)) count += entry->d_name[0] != '.' && entry->d_type == DT_REG;
  closedir(stream);
  return count > 0;
}

}  // namespace

bool FloorUpdateRun(const std::string& ini, FloorOrder order) {
  int fd = open(ini.c_str(), O_RDONLY | O_CLOEXEC);
  char text[1 << 14];
  const ssize_t got = fd >= 0 ? read(fd, text, sizeof text) : -1;
  if (fd >= 0) close(fd);
  if (got <= 0) return false;
  std::string line[9];
  const char* at = text;
  const char* end = text + got;
  for (int n = 1; n <= 8 && at < end; ++n) {
    const char* stop = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (!stop) stop = end;
    line[n].assign(at, static_cast<std::size_t>(stop - at - (stop > at && stop[-1] == '\r')));
    at = stop + 1;
  }
  const auto keep = [&line](int n) {
    ServerFile from(line[n + 1]);
    return n == 0 ? KeepSup(from, line[n + 4]) : KeepPair(from, line[n + 4]);
  };
  bool done = true;
  if (order == FloorOrder::kOneAfterAnother) {
    for (int n = 0; n < 3; ++n) done = keep(n) && done;
  } else {
    auto decisions = std::make_shared<Decisions>();
    for (int n = 0; n < 3; ++n) {
      std::thread([decisions, n, server = line[n + 1], local = line[n + 4]] {
        ServerFile from(server);
        const bool kept = n == 0 ? KeepSup(from, local) : KeepPair(from, local);
        {
          std::lock_guard<std::mutex> lock(decisions->mutex);
          decisions->done[n] = kept;
          --decisions->left;
        }
        decisions->made.notify_all();
      }).detach();
    }
    std::unique_lock<std::mutex> lock(decisions->mutex);
    decisions->made.wait(lock, [&] { return decisions->left == 0; });
    done = decisions->done[0] && decisions->done[1] && decisions->done[2];
  }
  return done && ListPlain(line[7]) && ListPlain(line[8]);
}
