/*
 * Looks up both directories on every call; nothing is kept here.
 */
#include "run/fallback_directories.h"

#include "platform/paths.h"

namespace kavelin {

FallbackDirectories SystemFallbackDirectories() { return {FallbackDirectory("plot"), FallbackDirectory("trail")}; }

}  // namespace kavelin
