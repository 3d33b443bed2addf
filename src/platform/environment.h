#pragma once

#include <optional>
#include <string>

namespace kavelin {

// The value of the environment variable `name`, as UTF-8; empty when it is
// not set. Names compare as the system compares them: without regard to case
// on Windows, exactly elsewhere.
std::optional<std::string> EnvironmentValue(const std::string& name);

// Whether a window can be shown: on Linux a display to connect to (or a Qt
// platform that needs none); on Windows always.
bool CanShowWindows();

}  // namespace kavelin
