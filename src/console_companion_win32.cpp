// kavelin.com, the console companion of kavelin.exe: typed at a command
// prompt (which prefers a .com to an .exe of the same name) or run from a
// batch file. A start without a window (--no-window, --dry-run, --help,
// --version, a refused command line) it runs itself: a console program
// that loads nothing of the window toolkit. For a start with a window it
// starts kavelin.exe beside it with the same arguments, hands on its
// standard output and error as they come, waits for its end and returns its
// exit status, as a console tool does. kavelin.exe is a window program:
// started by itself, the prompt neither waits for it nor shows what it
// writes.
//
// It also gets the console's events for it: Ctrl+C, Ctrl+Break and a
// closed console are handed on (console_companion.h), so that kavelin.exe
// ends in order, as from EXIT, and kavelin.com returns its status. Should
// kavelin.com end first all the same (the system ends it when its console
// closes), kavelin.exe goes with it: both are in one job that ends when
// kavelin.com's handle to it closes.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/console_companion.h"
#include "run/command_line.h"
#include "run/program_start.h"

namespace {

std::atomic<DWORD> childId{0};
HANDLE childProcess = nullptr;

// How long a handed-on event waits for kavelin.exe's end: the system gives
// a handler of a closed console 5 s in all.
constexpr DWORD kHandOnPatience = 4000;

BOOL WINAPI HandOn(DWORD type) {
  using kavelin::HandedOnEvent;
  const HandedOnEvent event = type == CTRL_C_EVENT       ? HandedOnEvent::kCtrlC
                              : type == CTRL_BREAK_EVENT ? HandedOnEvent::kCtrlBreak
                                                         : HandedOnEvent::kConsoleClosed;
  const DWORD id = childId.load();
  if (id == 0) return TRUE;  // not started yet: it never will be
  HANDLE handedOn = OpenEventW(EVENT_MODIFY_STATE, FALSE, kavelin::HandedOnEventName(id, event).c_str());
  if (handedOn) {
    SetEvent(handedOn);
    CloseHandle(handedOn);
    WaitForSingleObject(childProcess, kHandOnPatience);
  } else {
    // It has not yet begun to watch, so it has done nothing yet either.
    TerminateProcess(childProcess, 1);
  }
  // Ctrl+C and Ctrl+Break are handled: wmain returns kavelin.exe's status.
  return TRUE;
}

// The rest of this program's command line: its arguments, as typed.
std::wstring Arguments() {
  const wchar_t* line = GetCommandLineW();
  bool quoted = false;
  for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
    if (*line == L'"') quoted = !quoted;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

// kavelin.exe beside this program.
std::wstring Program() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"kavelin.exe";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"kavelin.exe";
}

// Hands on what kavelin.exe writes (UTF-8) to `to`: a console gets it as
// wide characters, a file or a pipe as it is.
void Relay(HANDLE from, HANDLE to) {
  DWORD mode = 0;
  const bool console = GetConsoleMode(to, &mode) != 0;
  std::string pending;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    DWORD written = 0;
    if (!console) {
      WriteFile(to, buffer, got, &written, nullptr);
      continue;
    }
    pending.append(buffer, got);
    // Up to the last whole character: a read may end inside one.
    std::size_t whole = pending.size();
    for (std::size_t back = 1; back <= 3 && back <= pending.size(); ++back) {
      const auto c = static_cast<unsigned char>(pending[pending.size() - back]);
      if ((c & 0xC0) == 0x80) continue;
      const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
      if (length > back) whole = pending.size() - back;
      break;
    }
    const int units = MultiByteToWideChar(CP_UTF8, 0, pending.data(), static_cast<int>(whole), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pending.data(), static_cast<int>(whole), wide.data(), units);
    WriteConsoleW(to, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    pending.erase(0, whole);
  }
  CloseHandle(from);
}

// kavelin.exe with this program's arguments, shown through this console.
int StartWithWindow() {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) return 1;
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  const std::wstring program = Program();
  std::wstring command = L"\"" + program + L"\" " + Arguments();
  // Where the system allows no job of its own (an older one inside a job
  // that forbids it), kavelin.exe runs without: as before.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job && !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    job = nullptr;
  }
  SetConsoleCtrlHandler(HandOn, TRUE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &process)) {
    const char text[] = "kavelin.exe kann nicht gestartet werden.\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, sizeof text - 1, &written, nullptr);
    return 3;
  }
  if (job) AssignProcessToJobObject(job, process.hProcess);
  childProcess = process.hProcess;
  childId = process.dwProcessId;
  ResumeThread(process.hThread);
  // Only kavelin.exe holds the writing ends now: the reads end with it.
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  CloseHandle(process.hThread);
  std::thread out(Relay, outRead, GetStdHandle(STD_OUTPUT_HANDLE));
  std::thread err(Relay, errRead, GetStdHandle(STD_ERROR_HANDLE));
  WaitForSingleObject(process.hProcess, INFINITE);
  out.join();
  err.join();
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

}  // namespace

int wmain() {
  const kavelin::CommandLine commandLine =
      kavelin::ParseCommandLine(kavelin::ProgramArguments(0, nullptr), kavelin::AcceptsSlashOptions());
  if (kavelin::RunsWithoutWindow(commandLine)) return kavelin::RunProgram(0, nullptr, nullptr);
  return StartWithWindow();
}
