#include "settings/settings_text.h"

namespace kavelin {

// A POSIX path is a string of bytes: the line names exactly the bytes it holds.
std::string SettingsLineAsUtf8(std::string line, bool) { return line; }

}  // namespace kavelin
