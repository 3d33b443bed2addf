#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "floor_copy.h"
#include "floor_run.h"

namespace {

struct Source {
  int fd = -1;
  struct stat st {};
};

Source OpenSource(const std::string& path) {
  Source source;
  source.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (source.fd >= 0 && fstat(source.fd, &source.st) != 0) source.fd = -1;
  return source;
}

// The time of a local file that can be opened; 0 otherwise.
time_t Stamp(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  const bool ok = fd >= 0 && fstat(fd, &st) == 0;
  if (fd >= 0) close(fd);
  return ok ? st.st_mtim.tv_sec : 0;
}

// Whether `to` already has the bytes, mode and time (to the second) of the source.
bool InStep(const Source& from, const std::string& to) {
  int old = open(to.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat b;
  bool same = old >= 0 && fstat(old, &b) == 0 && from.st.st_size == b.st_size &&
              from.st.st_mtim.tv_sec == b.st_mtim.tv_sec && (from.st.st_mode & 0777) == (b.st_mode & 0777);
  char x[1 << 16], y[1 << 16];
  for (ssize_t got; same && (got = read(from.fd, x, sizeof x)) > 0;) {
    same = read(old, y, static_cast<std::size_t>(got)) == got && std::memcmp(x, y, static_cast<std::size_t>(got)) == 0;
  }
  if (old >= 0) close(old);
  lseek(from.fd, 0, SEEK_SET);
  return same;
}

// The old file kept as "<to>.bak": a second name, renamed over the last one.
// A missing file has none.
bool Backup(const std::string& to) {
  const std::string name = to.substr(0, to.rfind('/')) + "/.kavelin-bak.tmp";
  if (link(to.c_str(), name.c_str()) != 0) return errno == ENOENT;
  return rename(name.c_str(), (to + ".bak").c_str()) == 0;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::size_t ListPlain(const std::string& dir) {
  DIR* stream = opendir(dir.c_str());
  std::size_t count = 0;
  if (!stream) return 0;
  while (dirent* entry = readdir(stream)) count += entry->d_name[0] != '.' && entry->d_type == DT_REG;
  closedir(stream);
  return count;
}

}  // namespace

bool FloorUpdateRun(const std::string& ini) {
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
  Source server[4];
  for (int n = 1; n <= 3; ++n) server[n] = OpenSource(line[n]);
  bool ok = Exists(line[5]) && Exists(line[6]);
  if (!InStep(server[1], line[4])) ok = Backup(line[4]) && FloorCopyFromOpen(server[1].fd, server[1].st, line[4]) && ok;
  for (int pair = 2; pair <= 3; ++pair) {
    if (server[pair].st.st_mtim.tv_sec > Stamp(line[pair + 3])) {
      ok = Backup(line[pair + 3]) && FloorCopyFromOpen(server[pair].fd, server[pair].st, line[pair + 3]) && ok;
    }
  }
  for (int n = 7; n <= 8; ++n) ok = Exists(line[n]) && ListPlain(line[n]) > 0 && ok;
  for (int n = 1; n <= 3; ++n) {
    if (server[n].fd >= 0) close(server[n].fd);
  }
  return ok;
}
