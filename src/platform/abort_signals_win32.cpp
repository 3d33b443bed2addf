// A window program gets no console events of its own: kavelin.com, which
// gets them for it at a prompt or in a batch file, hands each on by setting
// one of these events, named by this process's id (console_companion.h).
#include <windows.h>

#include <thread>

#include "platform/abort_signals.h"
#include "platform/console_companion.h"

namespace kavelin {

void WatchAbortSignals(std::function<void(const std::string&)> ended) {
  HANDLE events[kHandedOnEventCount];
  for (int kind = 0; kind < kHandedOnEventCount; ++kind) {
    const std::wstring name = HandedOnEventName(GetCurrentProcessId(), static_cast<HandedOnEvent>(kind));
    events[kind] = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (!events[kind]) {
      for (int made = 0; made < kind; ++made) CloseHandle(events[made]);
      return;
    }
  }
  std::thread([events, ended = std::move(ended)]() mutable {
    const DWORD which = WaitForMultipleObjects(kHandedOnEventCount, events, FALSE, INFINITE);
    if (which >= WAIT_OBJECT_0 + kHandedOnEventCount) return;
    ended(HandedOnEventWords(static_cast<HandedOnEvent>(which - WAIT_OBJECT_0)));
  }).detach();
}

}  // namespace kavelin
