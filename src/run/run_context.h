#pragma once

#include <string>

#include "platform/file_system.h"
#include "run/fallback_path.h"
#include "run/message_boxes.h"
#include "run/run_window.h"

namespace kavelin {

// Where the housekeeping goes when a configured working directory is missing;
// each ends in a separator.
struct FallbackDirectories {
  FallbackPath plot;
  FallbackPath trail;
};

// The fallback directories of this system.
FallbackDirectories SystemFallbackDirectories();

// What one start works with.
struct RunContext {
  FileSystem& fs;
  RunWindow& window;
  MessageBoxes& boxes;
  std::string applicationDirectory;
  FallbackDirectories fallbacks;
};

}  // namespace kavelin
