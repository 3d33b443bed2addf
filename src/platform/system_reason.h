#pragma once

#include <string>

namespace kavelin {

// The reason of a failed system call, in German: an errno value on POSIX,
// a GetLastError() code on Windows.
std::string SystemReason(int error);

}  // namespace kavelin
