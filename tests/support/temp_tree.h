#pragma once

#include <filesystem>
#include <string>

namespace kavelin::testing {

// A temporary folder tree, removed again at the end of the test.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The full path of `relative`; a trailing "/" is kept.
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

}  // namespace kavelin::testing
