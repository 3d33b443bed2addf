/*
 * Answers path questions on Windows from a path's text, its drive's type and a name's attributes.
 * OnLocalDisk calls LocalDiskRoot first and hands names below that root to LookAtNameOnTheWay only
 * if it succeeds, so a network drive is turned away before any attributes are read. Paths are
 * UTF-8 outside and turn wide for the system calls.
 */
#include <string>

#include "platform/paths.h"
#include "platform/wide_text_win32.h"

namespace kavelin {

std::string ApplicationDirectory() {
  // The program's path may be longer than MAX_PATH; grow until it fits.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return ".";
    // A path that does not fit is cut and the buffer's full size returned, so only a smaller
    // length proves it whole.
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::size_t separator = buffer.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return ".";
  return Utf8FromWide(buffer.substr(0, separator));
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

char PreferredSeparator() { return '\\'; }

std::string FallbackDirectory(const std::string& name) { return "C:\\" + name + "\\"; }

std::string ShareOf(const std::string& path) {
  // The long forms "\\?\UNC\server\share\..." and "\\?\Z:\..." name the same.
  std::string rest = path;
  // Tested before the shorter "\\?\", which would match this form too and leave "UNC\server\..."
  // behind.
  if (rest.rfind("\\\\?\\UNC\\", 0) == 0) {
    // "\\?\UNC\server\cad\x" loses its first 8 characters and becomes "\\server\cad\x", cut to
    // "\\server\cad" below.
    rest = "\\\\" + rest.substr(8);
  } else if (rest.rfind("\\\\?\\", 0) == 0) {
    rest = rest.substr(4);
  }
  if (rest.size() >= 2 && IsPathSeparator(rest[0]) && IsPathSeparator(rest[1])) {
    // \\server\share: its first two parts.
    const std::size_t server = rest.find_first_of("\\/", 2);
    if (server == std::string::npos) return rest;
    const std::size_t share = rest.find_first_of("\\/", server + 1);
    return share == std::string::npos ? rest : rest.substr(0, share);
  }
  if (rest.size() >= 2 && rest[1] == ':') return rest.substr(0, 2);
  return rest;
}

bool LocalDiskRoot(const std::string& path, std::string* root) {
  // A drive letter and its separator; "\\server\share" and the long forms
  // count as far.
  if (path.size() < 3 || path[1] != ':' || !IsPathSeparator(path[2])) return false;
  const char letter = path[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return false;
  // The letter is plain ASCII by now, so a cast is enough to widen it.
  const wchar_t drive[] = {static_cast<wchar_t>(letter), L':', L'\\', 0};
  switch (GetDriveTypeW(drive)) {
    case DRIVE_FIXED:
    case DRIVE_REMOVABLE:
    // The root keeps its separator: "C:\plot\a" gives "C:\", and OnLocalDisk goes on at "plot".
    case DRIVE_RAMDISK: *root = path.substr(0, 3); return true;
    default: return false;
  }
}

NameOnTheWay LookAtNameOnTheWay(const std::string& path) {
  const std::optional<std::wstring> wide = WideFromUtf8(path);
  if (!wide) return NameOnTheWay::kUnknown;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // Only a name surely absent counts as missing, which OnLocalDisk takes as local; other errors,
    // such as denied access, make it answer false.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? NameOnTheWay::kMissing
                                                                          : NameOnTheWay::kUnknown;
  }
  return attributes & FILE_ATTRIBUTE_REPARSE_POINT ? NameOnTheWay::kLink : NameOnTheWay::kOther;
}

}  // namespace kavelin
