// On Windows the toolkit is linked into kavelin.exe, and the window with it.
#include "run/window_source.h"
#include "windows/windowed_start.h"

namespace kavelin {

WindowedStart ProgramWindow(std::string&) { return &RunWithWindow; }

}  // namespace kavelin
