#pragma once

#include <string>

#include "platform/file_system.h"

namespace kavelin {

// True when the file-length query on `sFile` succeeds; any failure is "no".
bool FileExists(FileSystem& fs, const std::string& sFile);

// True when `Path` names an existing directory; any failure is "no".
bool DirExists(FileSystem& fs, const std::string& Path);

}  // namespace kavelin
