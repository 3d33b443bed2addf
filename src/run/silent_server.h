#pragma once

#include <chrono>
#include <string>

namespace kavelin {

// The line for a server file that did not answer within --timeout=.
inline std::string SilentServerLine(const std::string& path, std::chrono::milliseconds patience) {
  return "Der Server antwortet nicht: " + path + " (nach " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(patience).count()) + " s nicht mehr gewartet)";
}

}  // namespace kavelin
