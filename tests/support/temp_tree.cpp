#include "support/temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace kavelin::testing {

TempTree::TempTree() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavelin-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempTree::~TempTree() {
  std::error_code ignored;
  // Tests may have taken rights away; give them back so everything goes.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (!it->is_symlink(ignored)) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                               std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(root_, ignored);
}

std::string TempTree::Path(const std::string& relative) const {
  if (relative.empty()) return root_.string();
  return root_.string() + "/" + relative;
}

void TempTree::Write(const std::string& relative, const std::string& content, const std::string& utc) const {
  std::filesystem::path path = Path(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  if (!utc.empty()) SetWriteTime(relative, utc);
}

void TempTree::MakeDir(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }

std::string TempTree::Read(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempTree::Exists(const std::string& relative) const {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(Path(relative), ignored));
}

void TempTree::SetWriteTime(const std::string& relative, const std::string& utc) const {
  tm fields{};
  int milliseconds = 0;
  if (std::sscanf(utc.c_str(), "%d-%d-%d %d:%d:%d.%d", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                  &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &milliseconds) < 6) {
    throw std::invalid_argument("bad time " + utc);
  }
  fields.tm_year -= 1900;
  fields.tm_mon -= 1;
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = timegm(&fields);
  times[0].tv_nsec = times[1].tv_nsec = milliseconds * 1000000L;
  if (utimensat(AT_FDCWD, Path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat failed on " + relative);
  }
}

std::string TempTree::WriteTime(const std::string& relative) const {
  struct stat st;
  if (lstat(Path(relative).c_str(), &st) != 0) return "missing";
  tm fields{};
  gmtime_r(&st.st_mtim.tv_sec, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
  return text;
}

std::string TempTree::Listing(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Path(relative))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string result;
  for (const std::string& name : names) result += (result.empty() ? "" : " ") + name;
  return result;
}

}  // namespace kavelin::testing
