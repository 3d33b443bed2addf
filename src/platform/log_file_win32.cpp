#include "platform/file_calls_win32.h"
#include "platform/log_file.h"

namespace kavelin::log_calls {

Outcome Open(const std::string& path, std::intptr_t* file) {
  std::optional<std::wstring> wide = SystemPath(path);
  if (!wide) return NotText();
  // Append access only: the system puts each write at the end, also with
  // other starts writing the same file.
  Handle opened(CreateFileW(wide->c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!opened.IsValid()) return Failure();
  if (GetFileType(opened.Get()) != FILE_TYPE_DISK) return Outcome::Failed("sie ist keine gewöhnliche Datei");
  *file = reinterpret_cast<std::intptr_t>(opened.Release());
  return Outcome::Ok();
}

Outcome Append(std::intptr_t file, const char* bytes, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    DWORD put = 0;
    DWORD chunk = size - done > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size - done);
    if (!WriteFile(reinterpret_cast<HANDLE>(file), bytes + done, chunk, &put, nullptr)) return Failure();
    done += put;
  }
  return Outcome::Ok();
}

void Close(std::intptr_t file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

}  // namespace kavelin::log_calls
