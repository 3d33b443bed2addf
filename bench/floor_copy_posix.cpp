#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "floor_copy.h"

bool FloorCopyFromOpen(int in, const struct stat& opened, const std::string& target) {
  std::string temp = target.substr(0, target.rfind('/')) + "/.kavelin-XXXXXX.tmp";
  int out = mkostemps(temp.data(), 4, O_CLOEXEC);
  if (out < 0) return false;
  char buffer[1 << 16];
  bool ok = true;
  for (ssize_t got; ok && (got = read(in, buffer, sizeof buffer)) > 0;) {
    ok = write(out, buffer, static_cast<std::size_t>(got)) == got;
  }
  struct stat after;
  ok = ok && fstat(in, &after) == 0 && after.st_size == opened.st_size &&
       after.st_mtim.tv_sec == opened.st_mtim.tv_sec && after.st_mtim.tv_nsec == opened.st_mtim.tv_nsec;
  const timespec times[2] = {opened.st_atim, opened.st_mtim};
  ok = ok && fchmod(out, opened.st_mode & 0777) == 0 && futimens(out, times) == 0 && fsync(out) == 0;
  ok = close(out) == 0 && ok;
  return ok && rename(temp.c_str(), target.c_str()) == 0;
}

bool FloorReplaceWithCopy(const char* source, const std::string& target) {
  int in = open(source, O_RDONLY | O_CLOEXEC);
  struct stat st;
  const bool ok = in >= 0 && fstat(in, &st) == 0 && FloorCopyFromOpen(in, st, target);
  if (in >= 0) close(in);
  return ok;
}
