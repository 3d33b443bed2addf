#pragma once

#include "run/run_context.h"
#include "run/run_status.h"

namespace kavelin {

// Runs the start itself over a file system that makes every read for real
// and tells every change instead of making it, with nobody at the screen (a
// question is answered Nein). The transcript gets the start's own lines, one
// line for each change it would make or file it would leave, and why, each
// line of the settings file as written and as used, and at the end the
// status. Touches nothing: no copy, backup, temporary file or directory, not
// even an empty kavelin.ini. Returns the start's status.
RunStatus DryRun(const RunContext& context);

}  // namespace kavelin
