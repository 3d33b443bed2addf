#include "platform/event_log.h"

namespace kavelin {

// A Linux workstation has its log file (--log=) and the exit status.
bool WriteEvent(EventKind, const std::string&) { return true; }

}  // namespace kavelin
