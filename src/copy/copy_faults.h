#pragma once
// A seam for tests inside the copy: the steps at which a fault can be put in
// (a failure, a short read, a kill, a share that stops answering), so that
// each guard of the copy has a test that fails when the guard goes.

#include <cstddef>
#include <functional>
#include <string>

#include "platform/copy_calls.h"

namespace kavelin {

// The steps of a copy at which a test can put in a fault.
enum class CopyStep {
  kOpenTarget,        // of the target, to judge it against the source
  kRead,              // of the source, also while it is read ahead
  kWrite,             // of the temporary file
  kLookAfterReading,  // any code: the look shows the file changed
  kStamp,             // the source's time and mode onto the temporary file
  kFlush,             // the temporary file down to the disk
  kSecondName,        // the old file's second name, for its backup
  kRename,            // the temporary file into the target's place
  kBackupRename,      // the old file's second name over "<target>.bak"
  kOnLocalDisk,       // any code: the file counts as lying on a share (reached by a thread)
  kFarCall,           // before any call of the file system on a far path, made by its worker
};

// What a step does instead of its call: fails with `code` (the system's own
// code); or, for a read, asks for `shortBy` bytes fewer (a short read, as a
// share gives), or answers the end of the file (`atEnd`: a source cut short).
struct CopyFault {
  copy_calls::Code code = 0;
  std::size_t shortBy = 0;
  bool atEnd = false;
};

// For tests only (the program never sets it): asked before each step of
// every copy, with the path the step is made on where it has one, on
// whichever thread copies. Empty for none.
using CopyFaults = std::function<CopyFault(CopyStep step, const std::string& path)>;
void SetCopyFaults(CopyFaults faults);
// The fault a test put at a step, if any.
CopyFault CopyFaultAt(CopyStep step, const std::string& path);

}  // namespace kavelin
