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
  if (rest.rfind("\\\\?\\UNC\\", 0) == 0) {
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

}  // namespace kavelin
