#include "filefacts/stamp.h"

#include <cstdio>

namespace kavelin {

std::optional<DateTime> FileTimeToSystemTime(FileTime time) {
  const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const int year = static_cast<int>(date.year());
  // Far out of range the calendar type wraps; compare the days first.
  constexpr std::chrono::sys_days kFirst = std::chrono::sys_days{std::chrono::year{0} / 1 / 1};
  constexpr std::chrono::sys_days kLast = std::chrono::sys_days{std::chrono::year{9999} / 12 / 31};
  if (day < kFirst || day > kLast) return std::nullopt;
  const std::chrono::hh_mm_ss<std::chrono::seconds> clock{time - day};
  return DateTime{year,
                  static_cast<int>(static_cast<unsigned>(date.month())),
                  static_cast<int>(static_cast<unsigned>(date.day())),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count())};
}

std::string FormatStamp(const DateTime& value) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", value.year, value.month, value.day, value.hour,
                value.minute, value.second);
  return text;
}

std::string StampText(const std::optional<FileTime>& time) {
  if (!time) return kNotAvailable;
  std::optional<DateTime> value = FileTimeToSystemTime(*time);
  return value ? FormatStamp(*value) : kNotAvailable;
}

std::optional<FileTime> StampedWriteTime(FileSystem& fs, const std::string& path, std::uint64_t* size, Outcome* read) {
  FileTime written;
  std::uint64_t length = 0;
  Outcome looked = fs.ReadLastWriteTime(path, &written, &length);
  if (read) *read = looked;
  if (!looked || !FileTimeToSystemTime(written)) return std::nullopt;
  if (size) *size = length;
  return written;
}

FileTimes ShowFileTimes(FileSystem& fs, const std::string& serverPath, const std::string& localPath) {
  FileTimes times;
  times.server = StampedWriteTime(fs, serverPath, &times.serverSize);
  times.local = StampedWriteTime(fs, localPath, &times.localSize, &times.localRead);
  return times;
}

}  // namespace kavelin
