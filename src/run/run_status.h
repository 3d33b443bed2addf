#pragma once

namespace kavelin {

// The exit status of a start, for login scripts.
enum class RunStatus {
  kDone = 0,             // everything the run tried worked
  kDoneWithTrouble = 1,  // the run ended, but something failed or was missing
  kStopped = 2,          // stopped before copying: the settings file is unusable
  kUsage = 3,            // the command line was not understood; nothing ran
};

}  // namespace kavelin
