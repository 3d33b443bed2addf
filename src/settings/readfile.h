#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "copy/file_system.h"
#include "platform/deadline.h"

namespace kavelin {

// The settings file could not be created or read.
class SettingsError : public std::runtime_error {
 public:
  SettingsError(std::string path, std::string reason)
      : std::runtime_error(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)) {}
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// Line `n` (counted from 1) of the text file at `path`, without its line end,
// or the empty text when the file has fewer lines. CR LF and a lone LF end a
// line; a UTF-8 byte-order mark at the very start is not part of line 1, and
// a file with a UTF-16 mark is read as UTF-16. Opens the file anew at every
// call. Throws SettingsError when it cannot be read.
std::string ReadNthLine(std::int32_t n, const std::string& path, FileSystem& fs);

// Lines 1 to `count` as ReadNthLine reads them, each empty (no value) where
// the file has fewer lines, with the file read once while it held still: one
// version of the file, whatever an editor does to it meanwhile. A file on a
// share is waited for no longer than `deadline`.
std::vector<std::optional<std::string>> ReadFirstLines(std::int32_t count, const std::string& path, FileSystem& fs,
                                                       const Deadline& deadline = Deadline());

}  // namespace kavelin
