#pragma once
// What a file operation answers, in the program's words, and the time a
// file keeps: the system's calls give these, every floor above takes them.

#include <chrono>
#include <string>
#include <utility>

namespace kavelin {

// The answer of a file operation: success, or failure with the system's reason
// in words a user can read.
struct Outcome {
  bool ok = true;
  std::string reason;
  bool notFound = false;  // the failure was that the path does not exist
  bool atSource = false;  // a copy failed reading its source, not writing its target

  static Outcome Ok() { return {}; }
  static Outcome Failed(std::string why, bool missing = false) { return {false, std::move(why), missing}; }
  // The same failure, put down to the source of a copy.
  Outcome AtSource() && {
    atSource = true;
    return std::move(*this);
  }
  explicit operator bool() const { return ok; }
};

// Why a folder, FIFO or device is no file to read or write.
inline Outcome NotAFile(bool directory) {
  return Outcome::Failed(directory ? "ist keine Datei, sondern ein Verzeichnis" : "ist keine Datei");
}

// A file's last-write time, in UTC, to the whole second (earlier fractions
// dropped).
using FileTime = std::chrono::sys_seconds;

}  // namespace kavelin
