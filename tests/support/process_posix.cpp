#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "support/process.h"

extern char** environ;

namespace kavelin::testing {

long OpenFileCount() {
  return static_cast<long>(
      std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + program);
  }
  id_ = pid;
}

ChildProcess::~ChildProcess() {
  if (!waited_) {
    Kill();
    Wait();
  }
}

void ChildProcess::Kill() { kill(static_cast<pid_t>(id_), SIGKILL); }

void ChildProcess::Terminate() { kill(static_cast<pid_t>(id_), SIGTERM); }

int ChildProcess::Wait() {
  int status = 0;
  waitpid(static_cast<pid_t>(id_), &status, 0);
  waited_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RunsUnderWine() { return false; }

void SetTimeZone(const std::optional<std::string>& zone) {
  if (zone)
    setenv("TZ", zone->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

std::optional<std::string> TimeZone() {
  const char* zone = std::getenv("TZ");
  return zone ? std::optional<std::string>(zone) : std::nullopt;
}

}  // namespace kavelin::testing
