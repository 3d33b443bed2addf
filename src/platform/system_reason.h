#pragma once

#include <string>

namespace kavelin {

// The reason of a failed system call (an errno value), in German.
std::string SystemReason(int error);

}  // namespace kavelin
