#include "platform/event_log.h"

namespace kavelin {

// A Linux workstation has its log file (--log=) and the exit status.
void WriteEvent(EventKind, const std::string&) {}

}  // namespace kavelin
