#include "platform/event_log.h"
#include "platform/wide_text_win32.h"

namespace kavelin {
namespace {

// The one message of kavelin.exe's message table (kavelin_events.mc): "%1".
constexpr DWORD kStartEvent = 1;

}  // namespace

const char kEventLogName[] = "Ereignisprotokoll";

bool WriteEvent(EventKind kind, const std::string& text) {
  HANDLE source = RegisterEventSourceW(nullptr, L"Kavelin");
  if (!source) return false;
  const WORD type = kind == EventKind::kError     ? EVENTLOG_ERROR_TYPE
                    : kind == EventKind::kWarning ? EVENTLOG_WARNING_TYPE
                                                  : EVENTLOG_INFORMATION_TYPE;
  // The event viewer breaks lines at CR LF.
  std::string lines;
  for (char c : text) c == '\n' ? lines += "\r\n" : lines += c;
  lines = CutForEvent(lines);
  const std::wstring wide = WideFromUtf8(lines).value_or(L"?");
  LPCWSTR strings[] = {wide.c_str()};
  const bool reported = ReportEventW(source, type, 0, kStartEvent, nullptr, 1, 0, strings, nullptr) != FALSE;
  DeregisterEventSource(source);
  return reported;
}

}  // namespace kavelin
