#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kavelin {

// The value of an environment variable, or empty when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// `text` with each %NAME% replaced by the value of the variable NAME, as
// Windows' ExpandEnvironmentStrings does it: a name that is not set stays as
// written, percent signs included, and its closing % may open the next name;
// %% is not special. Without a lookup, the system's environment.
std::string ExpandEnvironment(const std::string& text, const EnvironmentLookup& lookup = {});

}  // namespace kavelin
