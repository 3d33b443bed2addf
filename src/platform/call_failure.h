#pragma once
// A failed call of the system as an outcome, the same on every system and
// for every call.

#include "platform/copy_calls.h"
#include "platform/outcome.h"
#include "platform/system_reason.h"

namespace kavelin {

// What a call on a file on a share answers when the share gave no answer by
// the deadline; no system uses it for an error of its own.
inline constexpr copy_calls::Code kNoAnswer = -1;

// The words for it.
inline Outcome NoAnswer() { return Outcome::Failed("der Server hat nicht rechtzeitig geantwortet"); }

// The system's reason and whether the path was missing, or NoAnswer().
inline Outcome CallFailure(copy_calls::Code code) {
  if (code == kNoAnswer) return NoAnswer();
  return Outcome::Failed(SystemReason(static_cast<int>(code)), copy_calls::IsNotFound(code));
}

}  // namespace kavelin
