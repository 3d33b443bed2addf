#include "platform/file_calls_win32.h"

#include "platform/system_reason.h"

namespace kavelin {

Outcome Failure(DWORD error) {
  return Outcome::Failed(SystemReason(static_cast<int>(error)),
                         error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
}

Outcome NotText() { return Failure(ERROR_NO_UNICODE_TRANSLATION); }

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

Outcome OpenPlainFile(const std::wstring& path, DWORD flags, Handle* file, DWORD share) {
  Handle opened(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr));
  if (!opened.IsValid()) {
    DWORD error = GetLastError();
    // A directory cannot be opened as a file; say so rather than "access denied".
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = ERROR_DIRECTORY_NOT_SUPPORTED;
    }
    return Failure(error);
  }
  if (GetFileType(opened.Get()) != FILE_TYPE_DISK) return Failure(ERROR_BAD_FILE_TYPE);
  file->Reset(opened.Release());
  return Outcome::Ok();
}

}  // namespace kavelin
