#pragma once

#include <string>

#include "copy/file_system.h"

namespace kavelin {

// True when `sFile` names something that exists and is not a directory; any
// failure is "no".
bool FileExists(FileSystem& fs, const std::string& sFile);

// True when `Path` names an existing directory; any failure is "no".
bool DirExists(FileSystem& fs, const std::string& Path);

}  // namespace kavelin
