#pragma once

#include "run/program_start.h"

// The run shown in its window: the run's file work goes on while the toolkit
// starts and the window is built; the window shows what it did as soon as
// it is there. Returns the exit status.
int RunWithWindow(kavelin::Start& start, kavelin::FileSystem& fs, int argc, char* argv[]);
