#include "settings/settings_file.h"

#include <cstdint>

#include "platform/paths.h"
#include "settings/readfile.h"

namespace kavelin {

std::string SettingsPath(const std::string& applicationDirectory) {
  return JoinPath(applicationDirectory, "kavelin.ini");
}

Settings ReadSettings(const std::string& path, FileSystem& fs) {
  // One line at a time, each read anew from the top, as the program always has.
  auto line = [&](std::int32_t n) { return ReadNthLine(n, path, fs); };
  Settings settings;
  settings.serverSup = line(1);
  settings.serverPro = line(2);
  settings.serverHome = line(3);
  settings.localSup = line(4);
  settings.localPro = line(5);
  settings.localHome = line(6);
  settings.plotDir = line(7);
  settings.trailDir = line(8);
  return settings;
}

}  // namespace kavelin
