#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "platform/console.h"

namespace kavelin {

std::ostream& ConsoleOutput() { return std::cout; }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // With argc 0 nothing is skipped, or the range would start past its end.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool AcceptsSlashOptions() { return false; }

void ShowConsoleText(const std::string& text, bool isError, const std::string&) {
  std::ostream& out = isError ? std::cerr : std::cout;
  out << text;
  if (!text.empty() && text.back() != '\n') out << '\n';
  out.flush();
}

void MakeStandardStreamsValid() {
  // Going upwards keeps the lower numbers taken, so a successful open returns fd.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // The lowest free number: this one.
      if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) return;
    }
  }
}

void IgnoreClosedOutput() {
  signal(SIGPIPE, SIG_IGN);
  // A file-size limit (ulimit -f, a quota that signals) would otherwise end
  // the program in the middle of a copy, without a word: the write then
  // fails with EFBIG, which is told, and its temporary file goes.
  signal(SIGXFSZ, SIG_IGN);
}

std::string UserName() {
  if (const char* name = std::getenv("USER"); name && *name) return name;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_name) return user->pw_name;
  return "?";
}

unsigned ProcessNumber() { return static_cast<unsigned>(getpid()); }

std::string MachineName() {
  char name[256] = {};
  // At most 255 bytes are filled, so the last zero ends even a cut name.
  if (gethostname(name, sizeof name - 1) != 0 || !*name) return "?";
  return name;
}

}  // namespace kavelin
