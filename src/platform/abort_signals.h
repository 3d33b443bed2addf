#pragma once
// A program ended from outside (SIGTERM at shutdown, Ctrl+C, a closed
// terminal) ends in order: the given action runs on a thread of its own.

#include <functional>
#include <string>

namespace kavelin {

// Call before any other thread starts, so that every thread leaves the
// signals to the watcher. `ended` gets the signal's name and must end the
// program. On Windows, where a window program gets no such signals, the
// console's events come from kavelin.com (console_companion.h), or from the
// program's own console where it has one.
void WatchAbortSignals(std::function<void(const std::string& signal)> ended);

}  // namespace kavelin
