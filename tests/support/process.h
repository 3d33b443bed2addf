#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kavelin::testing {

// How many files and handles the test process holds open right now.
long OpenFileCount();

// A program started for a test, killed or waited for by it.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Ends it at once, as a crash or a power cut would.
  void Kill();
  // Asks it to end, as a shutdown does: SIGTERM. Windows has no such
  // request for a program without a window: there it is Kill.
  void Terminate();
  // Its exit code once it has ended.
  int Wait();

 private:
  long long id_ = 0;  // process id or handle
  bool waited_ = false;
};

// Whether the tests run under Wine, which creates files in a crowded folder
// in quadratic time (it scans the folder for other spellings of the name).
bool RunsUnderWine();

// The TZ setting of the C library; nothing unsets it.
void SetTimeZone(const std::optional<std::string>& zone);
std::optional<std::string> TimeZone();

}  // namespace kavelin::testing
