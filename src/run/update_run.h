#pragma once

#include "run/run_context.h"
#include "run/run_status.h"

namespace kavelin {

// The whole work of one start: reads the settings, brings the configuration
// files in step with the server, keeps the working directories and starts the
// window's timers. kStopped when the settings file is unusable: the run
// stopped before copying anything and the window stays open.
RunStatus RunUpdate(const RunContext& context);

}  // namespace kavelin
