#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "floor_copy.h"

bool FloorReplaceWithCopy(const char* source, const std::string& target) {
  int in = open(source, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (in < 0 || fstat(in, &st) != 0) return false;
  std::string temp = target.substr(0, target.rfind('/') + 1) + ".floor-XXXXXX";
  int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) return false;
  char buffer[1 << 16];
  for (ssize_t got; (got = read(in, buffer, sizeof buffer)) > 0;) {
    if (write(out, buffer, static_cast<size_t>(got)) != got) return false;
  }
  close(in);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  bool ok = fchmod(out, st.st_mode & 07777) == 0 && futimens(out, times) == 0 && fsync(out) == 0;
  ok = close(out) == 0 && ok;
  return ok && rename(temp.c_str(), target.c_str()) == 0;
}
