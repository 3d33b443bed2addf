#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"

namespace kavelin {

// What a stamp label shows before, or instead of, a stamp. It begins with a
// letter and so compares greater than every stamp.
inline const std::string kNotAvailable = "nicht verfügbar";

// A calendar date and time of day, to the second.
struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The calendar fields of `st` as a date-time value, built the way the
// program always has: as the text "dd.mm.yyyy h:mm:ss" read back as a date.
// Empty when the fields do not make a valid date and time.
std::optional<DateTime> SystemTimeToDate(const SystemTime& st);

// "dd.mm.yyyy h:mm:ss" read as day, month, year and time; empty when invalid.
std::optional<DateTime> ParseDateTime(const std::string& text);

// The 14-digit stamp "yyyymmddhhmmss".
std::string FormatStamp(const DateTime& value);

// The stamp of a file's last-write time in UTC, or empty when the file cannot be opened.
std::optional<std::string> FileStamp(FileSystem& fs, const std::string& path);

// The captions of the two stamp labels after a look at a pair of files.
struct FileTimes {
  std::string label2 = kNotAvailable;  // the server file
  std::string label3 = kNotAvailable;  // the local file
  bool bothRead = false;
};

// Reads the stamps of the server and the local file of a pair. A file that
// cannot be opened shows kNotAvailable, never an older stamp.
FileTimes ShowFileTimes(FileSystem& fs, const std::string& serverPath, const std::string& localPath);

}  // namespace kavelin
