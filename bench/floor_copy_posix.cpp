#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "floor_copy.h"

namespace {

constexpr std::size_t kChunk = 1 << 20;

bool WriteAll(int out, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t put = write(out, bytes, size);
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// A temporary file beside the target; `fill` writes it.
template <typename Fill>
bool Place(const struct stat& opened, const std::string& target, Fill fill) {
  std::string temp = target.substr(0, target.rfind('/')) + "/.kavelin-XXXXXX.tmp";
  int out = mkostemps(temp.data(), 4, O_CLOEXEC);
  if (out < 0) return false;
  const timespec times[2] = {opened.st_atim, opened.st_mtim};
  bool ok = fill(out) && fchmod(out, opened.st_mode & 0777) == 0 && futimens(out, times) == 0 && fsync(out) == 0;
  ok = close(out) == 0 && ok;
  return ok && rename(temp.c_str(), target.c_str()) == 0;
}

}  // namespace

bool FloorCopyFromOpen(int in, const struct stat& opened, const std::string& target) {
  return Place(opened, target, [&](int out) {
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    for (ssize_t got; (got = read(in, buffer.get(), kChunk)) != 0;) {
      if (got < 0 || !WriteAll(out, buffer.get(), static_cast<std::size_t>(got))) return false;
    }
    struct stat after;
    return fstat(in, &after) == 0 && after.st_size == opened.st_size && after.st_mtim.tv_sec == opened.st_mtim.tv_sec &&
           after.st_mtim.tv_nsec == opened.st_mtim.tv_nsec;
  });
}

bool FloorReplaceWithCopy(const char* source, const std::string& target) {
  int in = open(source, O_RDONLY | O_CLOEXEC);
  struct stat st;
  const bool ok = in >= 0 && fstat(in, &st) == 0 && FloorCopyFromOpen(in, st, target);
  if (in >= 0) close(in);
  return ok;
}

bool FloorPlaceBytes(const std::string& bytes, const struct stat& opened, const std::string& target) {
  return Place(opened, target, [&](int out) { return WriteAll(out, bytes.data(), bytes.size()); });
}
