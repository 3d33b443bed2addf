// The entry of kavelin-window.so, the window of the Linux program: the
// program itself finds it and checks its version (run/window_source.h).
#include "windows/windowed_start.h"

extern "C" {
__attribute__((visibility("default"))) extern const char kavelin_window_version[] = KAVELIN_VERSION;
__attribute__((visibility("default"))) int kavelin_windowed_start(kavelin::Start& start, kavelin::FileSystem& fs,
                                                                  int argc, char* argv[]) {
  return RunWithWindow(start, fs, argc, argv);
}
}
