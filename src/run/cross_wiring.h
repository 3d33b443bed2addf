#pragma once

#include <string>

#include "platform/file_system.h"
#include "settings/settings_file.h"

namespace kavelin {

// A local line that names the server file of another line, or two local
// lines that name one file, as files: a copy would overwrite the server's
// master, or config.sup a config.pro. "Zeile 4 (…) nennt dieselbe Datei
// wie Zeile 2 (…).", or empty. `serverExists` says which server files are
// there (lines 1 to 3); the missing ones cost no look.
std::string CrossWiring(FileSystem& fs, const Settings& settings, const bool serverExists[3]);

}  // namespace kavelin
