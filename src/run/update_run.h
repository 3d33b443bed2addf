#pragma once

#include "run/run_context.h"

namespace kavelin {

// The whole work of one start: reads the settings, brings the configuration
// files in step with the server, keeps the working directories and starts the
// window's timers. False when the settings could not be read: the run stopped
// before copying anything and the window should stay open.
bool RunUpdate(const RunContext& context);

}  // namespace kavelin
