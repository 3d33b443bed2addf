#include "filefacts/stamp.h"

#include <cstdio>
#include <cstdlib>

namespace kavelin {
namespace {

std::string Padded(int value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 2) digits.insert(0, "0");
  return digits;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads a run of decimal digits; false when there is none or it is too long.
bool ReadNumber(const std::string& text, std::size_t* at, int* value) {
  std::size_t start = *at;
  int result = 0;
  while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9' && *at - start < 6) {
    result = result * 10 + (text[*at] - '0');
    ++*at;
  }
  *value = result;
  return *at > start && (*at >= text.size() || text[*at] < '0' || text[*at] > '9');
}

bool Expect(const std::string& text, std::size_t* at, char c) {
  if (*at >= text.size() || text[*at] != c) return false;
  ++*at;
  return true;
}

}  // namespace

std::optional<DateTime> ParseDateTime(const std::string& text) {
  DateTime value;
  std::size_t at = 0;
  if (!ReadNumber(text, &at, &value.day) || !Expect(text, &at, '.') ||
      !ReadNumber(text, &at, &value.month) || !Expect(text, &at, '.') ||
      !ReadNumber(text, &at, &value.year) || !Expect(text, &at, ' ') ||
      !ReadNumber(text, &at, &value.hour) || !Expect(text, &at, ':') ||
      !ReadNumber(text, &at, &value.minute) || !Expect(text, &at, ':') ||
      !ReadNumber(text, &at, &value.second) || at != text.size()) {
    return std::nullopt;
  }
  if (value.year < 100 || value.year > 9999 || value.month < 1 || value.month > 12 ||
      value.day < 1 || value.day > DaysInMonth(value.year, value.month) || value.hour > 23 ||
      value.minute > 59 || value.second > 59) {
    return std::nullopt;
  }
  return value;
}

std::optional<DateTime> SystemTimeToDate(const SystemTime& st) {
  std::string datePart = Padded(st.wDay) + "." + Padded(st.wMonth) + "." + std::to_string(st.wYear);
  std::string timePart =
      std::to_string(st.wHour) + ":" + Padded(st.wMinute) + ":" + Padded(st.wSecond);
  return ParseDateTime(datePart + " " + timePart);
}

std::string FormatStamp(const DateTime& value) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", value.year, value.month, value.day,
                value.hour, value.minute, value.second);
  return text;
}

std::optional<std::string> FileStamp(FileSystem& fs, const std::string& path) {
  SystemTime utc;
  if (!fs.LastWriteTime(path, &utc)) return std::nullopt;
  std::optional<DateTime> value = SystemTimeToDate(utc);
  if (!value) return std::nullopt;
  return FormatStamp(*value);
}

FileTimes ShowFileTimes(FileSystem& fs, const std::string& serverPath, const std::string& localPath) {
  FileTimes times;
  std::optional<std::string> server = FileStamp(fs, serverPath);
  std::optional<std::string> local = FileStamp(fs, localPath);
  if (server) times.label2 = *server;
  if (local) times.label3 = *local;
  times.bothRead = server && local;
  return times;
}

}  // namespace kavelin
