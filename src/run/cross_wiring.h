#pragma once

#include <string>

#include "platform/file_system.h"
#include "settings/settings_file.h"

namespace kavelin {

// A local line that names the server file of another line, as a file: its
// copy would overwrite the server's master. "Zeile 4 (…) nennt dieselbe Datei
// wie Zeile 2 (…).", or empty. `serverExists` says which server files are
// there (lines 1 to 3); the missing ones cost no look.
std::string CrossWiring(FileSystem& fs, const Settings& settings, const bool serverExists[3]);

}  // namespace kavelin
