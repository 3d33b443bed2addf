#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/call_failure.h"
#include "platform/log_calls.h"

namespace kavelin::log_calls {

const char* LineEnd() { return "\n"; }
namespace {

Outcome OpenOnce(const std::string& path, std::intptr_t* file) {
  struct stat st;
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return CallFailure(errno);
    flags |= O_CREAT | O_EXCL;  // never through a link planted meanwhile
  } else if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) {
    return Outcome::Failed("die Verknüpfung zeigt auf nichts");
  }
  // Non-blocking: a FIFO without a reader is refused at once, not waited for.
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) return errno == ENXIO ? Outcome::Failed("sie ist keine gewöhnliche Datei") : CallFailure(errno);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Outcome::Failed("sie ist keine gewöhnliche Datei");
  }
  fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
  *file = fd;
  return Outcome::Ok();
}

}  // namespace

Outcome Open(const std::string& path, std::intptr_t* file) {
  // Another start may make it between the look and the open.
  Outcome opened = OpenOnce(path, file);
  if (!opened && errno == EEXIST) opened = OpenOnce(path, file);
  return opened;
}

Outcome Append(std::intptr_t file, const char* bytes, std::size_t size) {
  // One call for the line; only a short write (a full disk) needs more.
  for (std::size_t done = 0; done < size;) {
    ssize_t put = write(static_cast<int>(file), bytes + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return CallFailure(errno);
    }
    if (put == 0) return CallFailure(ENOSPC);
    done += static_cast<std::size_t>(put);
  }
  return Outcome::Ok();
}

void Close(std::intptr_t file) { close(static_cast<int>(file)); }

}  // namespace kavelin::log_calls
