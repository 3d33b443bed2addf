#pragma once
// The crash-safe copy (safe_copy.h) from a source that is open already.

#include <sys/stat.h>

#include <string>

#include "platform/file_system.h"

namespace kavelin {

// Copies from the open file `in`, read from its start; `opened` is what
// fstat showed of it when it was opened, and the copy is put in place only
// when the file still shows that after it has been read.
Outcome SafeCopyFromOpen(int in, const struct stat& opened, const std::string& target, bool failIfExists,
                         bool keepBackup);

}  // namespace kavelin
