/*
 * Gives a test a scratch folder on the real disk, addressed by relative UTF-8 names. An operation
 * first turns its name into a full native path through Path; library calls then take it through
 * FsPath, while write times go as seconds and milliseconds to the system's own functions. The root
 * is the only state: the constructor makes it and the destructor removes it with whatever the test
 * left inside.
 */
#include "support/temp_tree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/paths.h"

namespace kavelin::testing {

// Going through char8_t makes the library read the bytes as UTF-8; a plain char string would be
// read in the system's narrow encoding, which on Windows need not be UTF-8.
std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

namespace {

std::string Utf8(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

WriteTimeValue ParseUtc(const std::string& utc) {
  // Milliseconds start at 0 because the fraction may be absent; six parsed fields are enough. The
  // fraction is read as a whole number, so it needs three digits: ".900" is 900 ms, ".9" would be
  // 9.
  int year, month, day, hour, minute, second, milliseconds = 0;
  if (std::sscanf(utc.c_str(), "%d-%d-%d %d:%d:%d.%d", &year, &month, &day, &hour, &minute, &second, &milliseconds) <
      6) {
    throw std::invalid_argument("bad time " + utc);
  }
  using namespace std::chrono;
  sys_days date{std::chrono::year(year) / month / day};
  long long seconds = duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
  return {seconds + hour * 3600LL + minute * 60LL + second, milliseconds};
}

std::string FormatUtc(long long seconds) {
  using namespace std::chrono;
  // Rounds down, not towards zero, so times before 1970 get the right day: -1 gives day -1 and
  // rest 86399, which is 1969-12-31 23:59:59.
  long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  long long rest = seconds - days * 86400;
  year_month_day date{sys_days{std::chrono::days{days}}};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), rest / 3600, rest / 60 % 60,
                rest % 60);
  return text;
}

}  // namespace

TempTree::TempTree() : root_(MakeTemporaryRoot()) {}

TempTree::~TempTree() {
  std::error_code ignored;
  // Tests may have taken rights away; give them back so everything goes.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Changing permissions follows a link and would reach a target outside the tree, so links are
    // passed over. A folder gets its rights here before the increment descends into it.
    if (!it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ignored);
  }
  std::filesystem::remove_all(root_, ignored);
}

std::string TempTree::Path(const std::string& relative) const {
  std::string root = Utf8(root_);
  if (relative.empty()) return root;
  std::string native = relative;
  std::replace(native.begin(), native.end(), '/', PreferredSeparator());
  return root + PreferredSeparator() + native;
}

void TempTree::Write(const std::string& relative, const std::string& content, const std::string& utc) const {
  std::filesystem::path path = FsPath(Path(relative));
  std::filesystem::create_directories(path.parent_path());
  // The unnamed stream closes at the end of this statement; a flush after SetWriteTime would
  // replace the time just set.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  if (!utc.empty()) SetWriteTime(relative, utc);
}

void TempTree::MakeDir(const std::string& relative) const {
  std::filesystem::create_directories(FsPath(Path(relative)));
}

std::string TempTree::Read(const std::string& relative) const {
  std::ifstream in(FsPath(Path(relative)), std::ios::binary);
  // A file that cannot be opened reads as "", just like an empty one; use Exists to tell them
  // apart.
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempTree::Exists(const std::string& relative) const {
  std::error_code ignored;
  // Looks at the link itself, so a link whose target is gone still exists.
  return std::filesystem::exists(std::filesystem::symlink_status(FsPath(Path(relative)), ignored));
}

void TempTree::SetWriteTime(const std::string& relative, const std::string& utc) const {
  SetFileWriteTime(Path(relative), ParseUtc(utc));
}

std::string TempTree::WriteTime(const std::string& relative) const {
  WriteTimeValue time;
  if (!GetFileWriteTime(Path(relative), &time)) return "missing";
  return FormatUtc(time.seconds);
}

std::string TempTree::Listing(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FsPath(Path(relative)))) {
    names.push_back(Utf8(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  std::string result;
  for (const std::string& name : names) result += (result.empty() ? "" : " ") + name;
  return result;
}

}  // namespace kavelin::testing
