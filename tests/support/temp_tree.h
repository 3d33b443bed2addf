#pragma once

#include <filesystem>
#include <string>

namespace kavelin::testing {

// A temporary folder tree, removed again at the end of the test. Relative
// paths are written with "/"; paths handed out use the system's separator.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The full path of `relative`, as UTF-8; a trailing "/" is kept.
  std::string Path(const std::string& relative = "") const;
  // Writes a file (and its folders) and, when `utc` is given as
  // "YYYY-MM-DD hh:mm:ss[.mmm]", sets its last-write time to it.
  void Write(const std::string& relative, const std::string& content, const std::string& utc = "") const;
  void MakeDir(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Last-write time as "YYYY-MM-DD hh:mm:ss" UTC.
  std::string WriteTime(const std::string& relative) const;
  void SetWriteTime(const std::string& relative, const std::string& utc) const;
  // The names in a folder, sorted, hidden ones included.
  std::string Listing(const std::string& relative) const;

 private:
  std::filesystem::path root_;
};

// A path of the standard library from UTF-8 text, on every system.
std::filesystem::path FsPath(const std::string& utf8);

// What the system keeps of a file's last-write time, as seconds and
// milliseconds since 1970-01-01 UTC.
struct WriteTimeValue {
  long long seconds = 0;
  int milliseconds = 0;
};

// Whether a file or folder name may end in a blank; Windows drops such
// blanks when it resolves a path.
bool NamesKeepTrailingBlanks();

// The system's side of the tree.
std::filesystem::path MakeTemporaryRoot();
void SetFileWriteTime(const std::string& path, WriteTimeValue time);
bool GetFileWriteTime(const std::string& path, WriteTimeValue* time);

}  // namespace kavelin::testing
