#pragma once
// What a copy does with its target, decided once from what it found there:
// the system's copy (safe_copy.cpp) and the test's fake file system ask the
// same functions.

#include "copy/file_system.h"

namespace kavelin {

// The target as a copy found it, against its source.
struct TargetJudgement {
  bool exists = false;
  bool looked = false;     // the target could be opened and looked at
  bool plain = false;      // a plain file, not a folder, FIFO or device
  bool directory = false;  // for the words of a failure
  bool sameBytes = false;  // a replacement changes nothing a backup would keep
  bool inStep = false;     // nothing to do: bytes, time (to the second) and mode agree
};

// Whether another start put a file with these very bytes there meanwhile:
// where a missing file was to be made, that is the same as making it.
inline bool MadeByAnother(const TargetJudgement& judged, bool failIfExists) { return failIfExists && judged.sameBytes; }

// What a copy does with a target so judged.
CopyPlan PlanFor(const TargetJudgement& judged, bool failIfExists);

// Whether the copy may go on with a target so judged: not where a file was
// only to be made, nor onto a folder, a FIFO or a device, which stays what
// it is.
Outcome MayGoOn(const TargetJudgement& judged, bool failIfExists);

}  // namespace kavelin
