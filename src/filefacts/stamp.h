#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "copy/file_system.h"

namespace kavelin {

// What a stamp label shows instead of a stamp. It begins with a letter and so
// compares greater than every stamp.
inline const std::string kNotAvailable = "nicht verfügbar";

// A calendar date and time of day in UTC, to the second.
struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The UTC calendar fields of a file time, as Windows' call of that name
// gives them. Empty outside the years 0 to 9999, which a 14-digit stamp
// cannot show.
std::optional<DateTime> FileTimeToSystemTime(FileTime time);

// The 14-digit stamp "yyyymmddhhmmss".
std::string FormatStamp(const DateTime& value);

// What a stamp label and the log show for a time: its stamp, or
// kNotAvailable when there is none.
std::string StampText(const std::optional<FileTime>& time);

// The last-write time of a file that can be opened and whose time a stamp
// can show, and its size; empty otherwise, and `*read` says why when the
// file could not be read.
std::optional<FileTime> StampedWriteTime(FileSystem& fs, const std::string& path, std::uint64_t* size = nullptr,
                                         Outcome* read = nullptr);

// The last-write times of the server and the local file of a pair.
struct FileTimes {
  std::optional<FileTime> server;
  std::optional<FileTime> local;
  std::uint64_t serverSize = 0;
  std::uint64_t localSize = 0;
  Outcome localRead;  // why the local time could not be read

  // Whether the server's copy was written later, to the second. A pair with
  // a side that cannot be read is not compared: the answer is no.
  bool ServerIsNewer() const { return server && local && *server > *local; }

  // Whether the local file is to be replaced: the server's copy is newer;
  // or both carry the same second but differ in size (a copy taken in the
  // middle of a save in place that ended in that same second would
  // otherwise stay half for good); or the local stamp lies more than a day
  // beyond this machine's clock (a server clock that was wrong once would
  // otherwise keep its copy for good) and the two differ.
  bool ServerReplacesLocal(FileTime now) const { return ReplaceReason(now) != nullptr; }
  // Why the local file is to be replaced, in words; null when it is not.
  const char* ReplaceReason(FileTime now) const {
    if (ServerIsNewer()) return "die Datei auf dem Server ist neuer";
    if (!server || !local) return nullptr;
    if (*server == *local) {
      return serverSize != localSize ? "beide tragen dieselbe Zeit, aber nicht dieselbe Größe" : nullptr;
    }
    return *local > now + std::chrono::days{1} ? "ihre Zeit liegt mehr als einen Tag nach der Uhr dieses Rechners"
                                               : nullptr;
  }
};

// Reads the times of the server and the local file of a pair.
FileTimes ShowFileTimes(FileSystem& fs, const std::string& serverPath, const std::string& localPath);

}  // namespace kavelin
