#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "platform/wide_text_win32.h"
#include "support/process.h"

namespace kavelin::testing {

long OpenFileCount() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<long>(count);
}

namespace {

// One argument as the C runtime of the child splits its command line.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  std::wstring wideProgram = WideFromUtf8(program).value();
  std::wstring commandLine = Quoted(wideProgram);
  for (const std::string& argument : arguments) commandLine += L" " + Quoted(WideFromUtf8(argument).value());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(wideProgram.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    throw std::runtime_error("cannot start " + program);
  }
  CloseHandle(started.hThread);
  id_ = reinterpret_cast<long long>(started.hProcess);
}

ChildProcess::~ChildProcess() {
  if (!waited_) {
    Kill();
    Wait();
  }
  CloseHandle(reinterpret_cast<HANDLE>(id_));
}

void ChildProcess::Kill() { TerminateProcess(reinterpret_cast<HANDLE>(id_), 137); }

void ChildProcess::Terminate() { Kill(); }

int ChildProcess::Wait() {
  HANDLE process = reinterpret_cast<HANDLE>(id_);
  WaitForSingleObject(process, INFINITE);
  waited_ = true;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return static_cast<int>(code);
}

bool RunsUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void SetTimeZone(const std::optional<std::string>& zone) {
  _putenv_s("TZ", zone ? zone->c_str() : "");
  _tzset();
}

std::optional<std::string> TimeZone() {
  const char* zone = std::getenv("TZ");
  return zone && *zone ? std::optional<std::string>(zone) : std::nullopt;
}

}  // namespace kavelin::testing
