#include <windows.h>

#include "floor_copy.h"

namespace {

std::wstring Wide(const std::string& text) {
  std::wstring wide(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  wide.pop_back();
  return wide;
}

}  // namespace

bool FloorReplaceWithCopy(const char* source, const std::string& target) {
  HANDLE in = CreateFileW(Wide(source).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  FILETIME written;
  const std::wstring wideTarget = Wide(target);
  const std::wstring temp = wideTarget.substr(0, wideTarget.find_last_of(L"\\/") + 1) + L".floor.tmp";
  HANDLE out = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  bool ok = out != INVALID_HANDLE_VALUE && GetFileTime(in, nullptr, nullptr, &written);
  static char buffer[1 << 16];
  DWORD got = 0, put = 0;
  while (ok && ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    ok = WriteFile(out, buffer, got, &put, nullptr) && put == got;
  }
  CloseHandle(in);
  if (out == INVALID_HANDLE_VALUE) return false;
  ok = ok && SetFileTime(out, nullptr, nullptr, &written) && FlushFileBuffers(out);
  ok = CloseHandle(out) && ok;
  return ok && MoveFileExW(temp.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
