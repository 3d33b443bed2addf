#pragma once

#include <string>

#include "copy/file_system.h"
#include "settings/settings_file.h"

namespace kavelin {

// A local line that names the server file of another line, or two local
// lines that name one file, as files: a copy would overwrite the server's
// master, or config.sup a config.pro. "Zeile 4 (…) nennt dieselbe Datei
// wie Zeile 2 (…).", or empty. `serverExists` says which server files are
// there (lines 1 to 3); the missing ones cost no look. A local line that
// names the settings file `settingsPath` itself (its copy would overwrite
// the eight lines) is cross-wired too.
std::string CrossWiring(FileSystem& fs, const Settings& settings, const bool serverExists[3],
                        const std::string& settingsPath);

// Which of the six files of the lines, or the settings file, `path` names,
// as files ("Zeile 5 (die lokale config.pro)", "die Einstellungsdatei");
// empty for none. For a log file, whose lines would otherwise be appended
// to a configuration file, or to a server's master that every workstation
// then copies.
std::string FileNamedBy(FileSystem& fs, const Settings& settings, const std::string& settingsPath,
                        const std::string& path);

}  // namespace kavelin
