#pragma once
// The system's own file system, written once above the copy's system calls.

#include <memory>
#include <string>

#include "copy/file_system.h"
#include "platform/far_calls.h"

namespace kavelin {

// The system's own file system, without keeping; a settings file is read
// through `calls`.
std::unique_ptr<FileSystem> MakeSystemFileSystem(std::shared_ptr<FarCalls> calls);

// FileSystem::Inspect for every system: what Identify finds, so that a
// path is judged a plain file as a look at the open file judges it.
Outcome InspectByIdentity(const std::string& path, PathFacts* facts);

// FileSystem::SameFile for every system: the two files' volume and index.
Outcome SameFileByIdentity(const std::string& a, const std::string& b, bool* same);

}  // namespace kavelin
