#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavelin {

// A Windows command line split into its arguments as the system's own
// CommandLineToArgvW splits it, the program's name left out: blanks and tabs
// part them outside quotes; 2n backslashes before a quote are n and the
// quote opens or closes a quoted part, 2n+1 are n and a plain quote; other
// backslashes are plain. Kept here so that a console start need not load
// the shell's library (and the window library it brings) for it.
std::vector<std::wstring> SplitCommandLine(std::wstring_view line);

}  // namespace kavelin
