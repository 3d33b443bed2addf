// Holds a file open from another process, as a CAD program or a viewer
// does:   hold_file PATH SHARE MARKER MILLISECONDS
// SHARE is what others may do meanwhile: none, read, or readwrite (all but
// delete). MARKER is made once the file is open; the file is let go after
// MILLISECONDS.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::wstring Wide(const char* text) {
  std::wstring wide(std::strlen(text) + 1, L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? length - 1 : 0);
  return wide;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const DWORD share = std::strcmp(argv[2], "read") == 0        ? FILE_SHARE_READ
                      : std::strcmp(argv[2], "readwrite") == 0 ? FILE_SHARE_READ | FILE_SHARE_WRITE
                                                               : 0;
  HANDLE held = CreateFileW(Wide(argv[1]).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  HANDLE marker = CreateFileW(Wide(argv[3]).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(marker);
  Sleep(static_cast<DWORD>(std::atol(argv[4])));
  CloseHandle(held);
  return 0;
}
