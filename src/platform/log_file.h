#pragma once
// The log file of --log=FILE: every line appended with one write, so that
// starts sharing one log file never tear or join each other's lines.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "platform/file_system.h"

namespace kavelin {

// Opens FILE for appending, creating a missing one. Never blocks and never
// follows a link to nowhere: a FIFO, a device or a dangling link is refused
// with the reason. The stream hands each flushed line to the file in one
// write; a write that fails is reported once on standard error, and the
// stream then writes nothing more.
Outcome OpenLogFile(const std::string& path, std::unique_ptr<std::ostream>* stream);

// The system's side: open, one write of a whole line, close.
namespace log_calls {
Outcome Open(const std::string& path, std::intptr_t* file);
Outcome Append(std::intptr_t file, const char* bytes, std::size_t size);
void Close(std::intptr_t file);
}  // namespace log_calls

}  // namespace kavelin
