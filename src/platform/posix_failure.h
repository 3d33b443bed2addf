#pragma once

#include <cerrno>

#include "platform/file_system.h"
#include "platform/system_reason.h"

namespace kavelin {

// A failed POSIX call as an outcome: its German reason, and whether the
// path was missing.
inline Outcome PosixFailure(int error = errno) { return Outcome::Failed(SystemReason(error), error == ENOENT); }

}  // namespace kavelin
