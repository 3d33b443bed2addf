// A window library of another version, for window_library.sh: the program
// must not enter it.
#include <cstdlib>

extern "C" {
__attribute__((visibility("default"))) extern const char kavelin_window_version[] = "0.0.0";
__attribute__((visibility("default"))) int kavelin_windowed_start() { std::abort(); }
}
