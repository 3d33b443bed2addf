#pragma once

#include <array>
#include <string>
#include <vector>

#include "copy/file_system.h"
#include "platform/deadline.h"
#include "settings/expand_environment.h"

namespace kavelin {

// The eight values of kavelin.ini, by line: the line number gives the meaning.
struct Settings {
  std::string serverSup;   // 1: config.sup on the server
  std::string serverPro;   // 2: config.pro on the server
  std::string serverHome;  // 3: the home config.pro on the server
  std::string localSup;    // 4: the local config.sup, target of line 1
  std::string localPro;    // 5: the local config.pro, target of line 2
  std::string localHome;   // 6: the local home config.pro, target of line 3
  std::string plotDir;     // 7: the plot directory, ending in a separator
  std::string trailDir;    // 8: the trail directory, ending in a separator
  // The eight lines as they stand in the file, before %NAME% was expanded.
  std::array<std::string, 8> written;
};

// The settings file lies beside the program: kavelin.ini.
std::string SettingsPath(const std::string& applicationDirectory);

// What keeps a settings file from being used: lines after the last one, and
// empty lines among the six that name files. Lines 7 and 8 may be empty; the
// fallback directories serve then.
struct SettingsGaps {
  std::vector<int> missing;
  std::vector<int> empty;

  bool Any() const { return !missing.empty() || !empty.empty(); }
  // The message that names them: "Zeile 7 und 8 fehlen; Zeile 2 ist leer."
  std::string Describe() const;
};

// Reads the eight lines of the settings file, each as written but for
// %NAME%, which becomes the value of the environment variable NAME
// (ExpandEnvironment); a missing line is the empty text and is noted in
// `gaps`, as is a line of 1 to 6 that is empty once expanded. Throws
// SettingsError when the file cannot be read, or did not answer by
// `deadline`.
Settings ReadSettings(const std::string& path, FileSystem& fs, SettingsGaps* gaps, const EnvironmentLookup& lookup = {},
                      const Deadline& deadline = Deadline());

}  // namespace kavelin
