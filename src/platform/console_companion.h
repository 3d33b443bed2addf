#pragma once
// What kavelin.com and kavelin.exe agree on: the console events kavelin.com
// gets at a prompt and hands on to the window program it started, each as
// an event named by that program's process id, in the session's own
// namespace.

#include <string>

namespace kavelin {

enum class HandedOnEvent { kCtrlC, kCtrlBreak, kConsoleClosed };
inline constexpr int kHandedOnEventCount = 3;

inline std::wstring HandedOnEventName(unsigned long processId, HandedOnEvent event) {
  return L"Local\\Kavelin-Abbruch-" + std::to_wstring(processId) + L"-" + std::to_wstring(static_cast<int>(event));
}

// The event in the words of the line that tells the end.
inline const char* HandedOnEventWords(HandedOnEvent event) {
  switch (event) {
    case HandedOnEvent::kCtrlC: return "Strg+C";
    case HandedOnEvent::kCtrlBreak: return "Strg+Untbr";
    case HandedOnEvent::kConsoleClosed: break;
  }
  return "Konsole geschlossen";
}

}  // namespace kavelin
