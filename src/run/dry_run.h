#pragma once

#include "run/run_context.h"
#include "run/run_status.h"

namespace kavelin {

// Looks at everything a start would touch and tells, one line per decision
// on the transcript, what the start would do: each file with its path and
// both stamps of a pair, each working directory. Touches nothing: no copy,
// no backup, no directory, not even an empty kavelin.ini. Reads a server's
// file only as far as a decision needs it. Returns the status a start would
// most likely end with.
RunStatus DryRun(const RunContext& context);

}  // namespace kavelin
