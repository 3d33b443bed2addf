#pragma once

#include <string>

namespace kavelin {

// Where the housekeeping goes when a configured working directory is missing;
// each ends in a separator.
struct FallbackDirectories {
  std::string plot;
  std::string trail;
};

// The fallback directories of this system: C:\plot\ and C:\trail\ on Windows,
// plot/ and trail/ in the home elsewhere.
FallbackDirectories SystemFallbackDirectories();

}  // namespace kavelin
