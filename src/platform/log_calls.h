#pragma once
// The system's side of the log file (run/log_file.h).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/outcome.h"

namespace kavelin {

// The system's side: open, one write of a whole line, close.
namespace log_calls {
// How a line of a text file ends here.
const char* LineEnd();
Outcome Open(const std::string& path, std::intptr_t* file);
Outcome Append(std::intptr_t file, const char* bytes, std::size_t size);
void Close(std::intptr_t file);
}  // namespace log_calls

}  // namespace kavelin
