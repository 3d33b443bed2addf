#pragma once

#include <string>

#include "run/run_status.h"
#include "run/trouble_record.h"

namespace kavelin {

// A start's end in the system's log (the event log on Windows, syslog or
// the journal elsewhere), where an administrator sees every workstation's
// trouble: a start with trouble always (a warning for status 1, an error
// for 2), one without only with --event-log=all, and a good start whose log
// file was lost as a warning. The text says who, where and how it ended,
// then each line of trouble; `last` holds the lines of an end the run did
// not tell itself. A log that does not take it is told on standard error.
void TellEventLog(RunStatus status, const TroubleRecord& trouble, bool all, const std::string& last = {});

}  // namespace kavelin
