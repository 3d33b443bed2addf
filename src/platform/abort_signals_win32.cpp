// A window program gets no console events of its own: kavelin.com, which
// gets them for it at a prompt or in a batch file, hands each on by setting
// one of these events, named by this process's id (console_companion.h). A
// program with a console of its own (kavelin.com running a windowless start
// itself) sets them from its console's handler.
#include <windows.h>

#include <thread>

#include "platform/abort_signals.h"
#include "platform/console_companion.h"

namespace kavelin {
namespace {

HANDLE events[kHandedOnEventCount];

// How long the console's handler waits for the orderly end: the system
// gives a handler of a closed console 5 s in all, then ends the program.
constexpr DWORD kEndPatience = 4000;

BOOL WINAPI SetOwnEvent(DWORD type) {
  const HandedOnEvent event = type == CTRL_C_EVENT       ? HandedOnEvent::kCtrlC
                              : type == CTRL_BREAK_EVENT ? HandedOnEvent::kCtrlBreak
                                                         : HandedOnEvent::kConsoleClosed;
  SetEvent(events[static_cast<int>(event)]);
  // Returning ends the program at once after a closed console: the watcher
  // ends it first.
  if (event == HandedOnEvent::kConsoleClosed) Sleep(kEndPatience);
  return TRUE;
}

}  // namespace

void WatchAbortSignals(std::function<void(const std::string&)> ended) {
  for (int kind = 0; kind < kHandedOnEventCount; ++kind) {
    const std::wstring name = HandedOnEventName(GetCurrentProcessId(), static_cast<HandedOnEvent>(kind));
    events[kind] = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (!events[kind]) {
      for (int made = 0; made < kind; ++made) CloseHandle(events[made]);
      return;
    }
  }
  SetConsoleCtrlHandler(SetOwnEvent, TRUE);
  std::thread([ended = std::move(ended)]() mutable {
    const DWORD which = WaitForMultipleObjects(kHandedOnEventCount, events, FALSE, INFINITE);
    if (which >= WAIT_OBJECT_0 + kHandedOnEventCount) return;
    ended(HandedOnEventWords(static_cast<HandedOnEvent>(which - WAIT_OBJECT_0)));
  }).detach();
}

}  // namespace kavelin
