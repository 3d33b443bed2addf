#pragma once
// What the Windows file system and its crash-safe copy share: handles, the
// system's form of a path, failures as outcomes.

#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/wide_text_win32.h"

namespace kavelin {

inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A failed call as an outcome: its German reason, and whether the path was missing.
Outcome Failure(DWORD error = GetLastError());
// A path that is not valid UTF-8.
Outcome NotText();

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE Get() const { return handle_; }
  bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  bool Close() {
    if (!IsValid()) return true;
    bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool IsSeparator(wchar_t c);

// The wide form of a path. A long absolute path gets the "\\?\" form, which
// the system does not cut at MAX_PATH.
std::optional<std::wstring> SystemPath(const std::string& path);

// Opens an existing plain file for reading; a directory or a device is refused.
// `share` says what others may do with it meanwhile.
Outcome OpenPlainFile(const std::wstring& path, DWORD flags, Handle* file, DWORD share = kShareAll);

}  // namespace kavelin
