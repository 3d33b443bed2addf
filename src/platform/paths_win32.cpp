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

}  // namespace kavelin
