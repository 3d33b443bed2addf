/*
 * Makes the temporary root and sets and reads write times through the Windows API. Paths arrive as
 * UTF-8 and are widened first; times are converted between seconds since 1970 and 100-nanosecond
 * ticks since 1601.
 */
#include <stdexcept>

#include "platform/wide_text_win32.h"
#include "support/temp_tree.h"

namespace kavelin::testing {
namespace {

// 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
constexpr long long kUnixEpochTicks = 116444736000000000LL;

std::wstring Wide(const std::string& path) {
  std::optional<std::wstring> wide = WideFromUtf8(path);
  if (!wide) throw std::invalid_argument("not UTF-8: " + path);
  return *wide;
}

}  // namespace

bool NamesKeepTrailingBlanks() { return false; }

std::filesystem::path MakeTemporaryRoot() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    // The attempt number changes the tag, so a name already taken leads to another candidate.
    unsigned tag = (GetCurrentProcessId() * 2654435761u) ^ static_cast<unsigned>(GetTickCount64()) ^ (attempt * 40503u);
    std::filesystem::path candidate = base / ("kavelin-test-" + std::to_string(tag));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate;
    // Another name helps only against a name clash; a different error ends the search at once.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("no temporary folder");
}

void SetFileWriteTime(const std::string& path, WriteTimeValue time) {
  // Backup semantics lets folders be opened too, and the reparse flag opens a link instead of its
  // target.
  HANDLE file =
      CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  unsigned long long ticks =
      static_cast<unsigned long long>(time.seconds * 10000000LL + kUnixEpochTicks + time.milliseconds * 10000LL);
  FILETIME value{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  BOOL set = SetFileTime(file, nullptr, &value, &value);
  // Closed before the result is checked, so the throw below leaks no handle.
  CloseHandle(file);
  if (!set) throw std::runtime_error("SetFileTime failed on " + path);
}

bool GetFileWriteTime(const std::string& path, WriteTimeValue* time) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return false;
  long long ticks =
      static_cast<long long>((static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                             data.ftLastWriteTime.dwLowDateTime) -
      kUnixEpochTicks;
  // Rounds down so that the milliseconds stay between 0 and 999: -1 tick gives second -1 and
  // 9999999 remaining ticks, which is 999 ms.
  long long seconds = ticks >= 0 ? ticks / 10000000 : (ticks - 9999999) / 10000000;
  *time = {seconds, static_cast<int>((ticks - seconds * 10000000) / 10000)};
  return true;
}

}  // namespace kavelin::testing
