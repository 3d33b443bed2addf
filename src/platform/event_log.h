#pragma once

#include <string>

namespace kavelin {

// What an entry of the system's event log is.
enum class EventKind { kInformation, kWarning, kError };

// One entry in the system's log of events, under the source "Kavelin": on
// Windows the Application log, where an administrator sees the trouble of
// every workstation (the MSI registers the source; where it is not
// registered, as from the zip, nothing is registered and the system writes
// what it allows). Elsewhere there is no such log, and nothing is written.
void WriteEvent(EventKind kind, const std::string& text);

}  // namespace kavelin
