#pragma once

#include <string>

namespace kavelin {

// A line of the settings file as the program's UTF-8 text. `markedUtf8` says
// the file began with a UTF-8 byte-order mark.
std::string SettingsLineAsUtf8(std::string line, bool markedUtf8);

}  // namespace kavelin
