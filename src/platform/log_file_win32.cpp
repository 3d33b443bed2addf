#include "platform/call_failure.h"
#include "platform/file_calls_win32.h"
#include "platform/log_calls.h"

namespace kavelin::log_calls {

const char* LineEnd() { return "\r\n"; }

Outcome Open(const std::string& path, std::intptr_t* file) {
  std::optional<std::wstring> wide = SystemPath(path);
  if (!wide) return CallFailure(ERROR_NO_UNICODE_TRANSLATION);
  Handle opened(CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!opened.IsValid()) return CallFailure(GetLastError());
  if (GetFileType(opened.Get()) != FILE_TYPE_DISK) return Outcome::Failed("sie ist keine gewöhnliche Datei");
  *file = reinterpret_cast<std::intptr_t>(opened.Release());
  return Outcome::Ok();
}

// Append access alone does not keep the writes of two starts apart under
// Wine (each writes at the end it last saw): every start takes a lock on one
// byte far beyond any log's end, then writes at the end it finds.
Outcome Append(std::intptr_t file, const char* bytes, std::size_t size) {
  HANDLE handle = reinterpret_cast<HANDLE>(file);
  OVERLAPPED region{};
  region.OffsetHigh = 0x7FFFFFFF;
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region)) return CallFailure(GetLastError());
  Outcome result = Outcome::Ok();
  LARGE_INTEGER end{};
  if (!GetFileSizeEx(handle, &end)) result = CallFailure(GetLastError());
  for (std::size_t done = 0; result && done < size;) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(end.QuadPart + done);
    at.OffsetHigh = static_cast<DWORD>((end.QuadPart + done) >> 32);
    DWORD put = 0;
    DWORD chunk = size - done > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size - done);
    if (!WriteFile(handle, bytes + done, chunk, &put, &at)) result = CallFailure(GetLastError());
    done += put;
  }
  UnlockFileEx(handle, 0, 1, 0, &region);
  return result;
}

void Close(std::intptr_t file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

}  // namespace kavelin::log_calls
