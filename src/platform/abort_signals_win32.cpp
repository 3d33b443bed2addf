#include "platform/abort_signals.h"

namespace kavelin {

void WatchAbortSignals(std::function<void(const std::string&)>) {}

}  // namespace kavelin
