#include "platform/file_calls_win32.h"

namespace kavelin {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The long form is made from the full path, because it takes no "/" and no
// ".." parts.
std::optional<std::wstring> SystemPath(const std::string& path) {
  std::optional<std::wstring> wide = WideFromUtf8(path);
  if (!wide) return std::nullopt;
  constexpr std::size_t kLongestPlainPath = MAX_PATH - 12;  // directories leave room for an 8.3 name
  if (wide->size() < kLongestPlainPath || wide->rfind(L"\\\\?\\", 0) == 0) return wide;
  DWORD needed = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  DWORD length = GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace kavelin
