/*
 * Makes the temporary root and sets and reads write times with POSIX calls, to whole milliseconds.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

#include "support/temp_tree.h"

namespace kavelin::testing {

bool NamesKeepTrailingBlanks() { return true; }

std::filesystem::path MakeTemporaryRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavelin-test-XXXXXX").string();
  // mkdtemp fills in the X's inside the string itself, so pattern holds the real folder name
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void SetFileWriteTime(const std::string& path, WriteTimeValue time) {
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(time.seconds);
  times[0].tv_nsec = times[1].tv_nsec = time.milliseconds * 1000000L;
  // Sets the time of a link itself, not its target, matching the lstat in GetFileWriteTime.
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat failed on " + path);
  }
}

bool GetFileWriteTime(const std::string& path, WriteTimeValue* time) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  *time = {static_cast<long long>(st.st_mtim.tv_sec), static_cast<int>(st.st_mtim.tv_nsec / 1000000)};
  return true;
}

}  // namespace kavelin::testing
