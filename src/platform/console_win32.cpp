#include <cstdio>
#include <cwchar>
#include <iostream>
#include <streambuf>

#include "platform/command_line_win32.h"
#include "platform/console.h"
#include "platform/wide_text_win32.h"

namespace kavelin {
namespace {

// Writes to a standard handle that a caller redirected (a file or a pipe).
bool WriteRedirected(DWORD which, const std::string& text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN) return false;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    std::optional<std::wstring> wide = WideFromUtf8(text);
    DWORD written = 0;
    return wide && WriteConsoleW(handle, wide->c_str(), static_cast<DWORD>(wide->size()), &written, nullptr);
  }
  std::fwrite(text.data(), 1, text.size(), which == STD_ERROR_HANDLE ? stderr : stdout);
  std::fflush(which == STD_ERROR_HANDLE ? stderr : stdout);
  return true;
}

// Text written to a console as wide characters, a line at a time: UTF-8
// bytes written to it as they are would show in its code page.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    pending_.push_back(static_cast<char>(c));
    if (c == '\n') sync();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    for (std::streamsize i = 0; i < count; ++i) overflow(static_cast<unsigned char>(text[i]));
    return count;
  }
  int sync() override {
    if (pending_.empty()) return 0;
    std::optional<std::wstring> wide = WideFromUtf8(pending_);
    pending_.clear();
    DWORD written = 0;
    return wide && WriteConsoleW(console_, wide->c_str(), static_cast<DWORD>(wide->size()), &written, nullptr) ? 0 : -1;
  }

 private:
  HANDLE console_;
  std::string pending_;
};

}  // namespace

std::ostream& ConsoleOutput() {
  static std::ostream* output = [] {
    if (HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
        handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN) {
      // A console handed over as it is wants wide characters too.
      if (DWORD mode = 0; GetConsoleMode(handle, &mode)) {
        static ConsoleBuffer handed(handle);
        static std::ostream stream(&handed);
        return &stream;
      }
      return static_cast<std::ostream*>(&std::cout);  // redirected by the caller
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return static_cast<std::ostream*>(&std::cout);
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return static_cast<std::ostream*>(&std::cout);
    // The prompt has already been printed; the lines start below it.
    DWORD written = 0;
    WriteConsoleW(console, L"\n", 1, &written, nullptr);
    static ConsoleBuffer buffer(console);  // for the life of the program
    static std::ostream stream(&buffer);
    return &stream;
  }();
  return *output;
}

std::vector<std::string> ProgramArguments(int, char**) {
  // The wide command line: the ANSI one would lose names outside the code page.
  std::vector<std::string> arguments;
  for (const std::wstring& wide : SplitCommandLine(GetCommandLineW())) {
    arguments.push_back(Utf8FromWide(wide.data(), wide.size()));
  }
  return arguments;
}

bool AcceptsSlashOptions() { return true; }

void ShowConsoleText(const std::string& text, bool isError, const std::string& boxText) {
  std::string withEnd = text;
  if (withEnd.empty() || withEnd.back() != '\n') withEnd += '\n';
  if (WriteRedirected(isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, withEnd)) return;
  // Started from a command prompt: its console.
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
      // The prompt has already been printed; start below it.
      std::optional<std::wstring> wide = WideFromUtf8("\n" + withEnd);
      DWORD written = 0;
      if (wide) WriteConsoleW(console, wide->c_str(), static_cast<DWORD>(wide->size()), &written, nullptr);
      CloseHandle(console);
      FreeConsole();
      return;
    }
    FreeConsole();
  }
  // From Explorer or a shortcut: a box. The window library is loaded for it
  // alone: a console start never needs it.
  std::optional<std::wstring> wide = WideFromUtf8(boxText.empty() ? text : boxText);
  using Box = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
  HMODULE windows = LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  const auto box =
      windows ? reinterpret_cast<Box>(reinterpret_cast<void*>(GetProcAddress(windows, "MessageBoxW"))) : nullptr;
  if (box)
    box(nullptr, wide ? wide->c_str() : L"", L"Pro-E config-Kavelin",
        MB_OK | (isError ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
}

// A write to a pipe without a reader fails on Windows; it raises nothing.
// A window program starts without streams; nothing is taken over.
void MakeStandardStreamsValid() {}

void IgnoreClosedOutput() {}

std::string UserName() {
  wchar_t name[256];
  DWORD size = 256;
  return GetUserNameW(name, &size) && size > 0 ? Utf8FromWide(name, size - 1) : "?";
}

unsigned ProcessNumber() { return static_cast<unsigned>(GetCurrentProcessId()); }

std::string MachineName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? Utf8FromWide(name, size) : "?";
}

}  // namespace kavelin
