#pragma once

#include <string>

#include "run/program_start.h"

namespace kavelin {

// The program's window. On Linux it is a library of its own beside the
// program (kavelin-window.so), loaded only for a start that shows a window,
// so that a windowless start loads none of the toolkit's libraries; on
// Windows, where the toolkit is linked in, it is always there.
WindowedStart ProgramWindow(std::string& whyNot);

// The window library's entry and the version it was built for: a library
// of another build is not entered.
inline constexpr const char* kWindowEntry = "kavelin_windowed_start";
inline constexpr const char* kWindowVersion = "kavelin_window_version";

}  // namespace kavelin
