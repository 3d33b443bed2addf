#pragma once

#include "run/message_boxes.h"
#include "run/run_status.h"
#include "windows/started_run.h"

// How a start shown in its window ended.
struct WindowedEnd {
  kavelin::RunStatus status = kavelin::RunStatus::kDoneWithTrouble;
  // The main window was closed before the run's end: the run is left to
  // itself, and the program is to end at once.
  bool abandoned = false;
};

// The run shown in the main window, in the program's one event loop: returns
// once the last window is closed (an open info window keeps the program
// alive), or as soon as the main window is closed before the run has ended.
// A window that shows trouble closes itself `troubleCloseSeconds` after the
// run's end (--trouble-close=), or stays open when it is negative. `boxes`
// are the window's own QMessageBoxes when null.
WindowedEnd RunInWindow(StartedRun& run, int troubleCloseSeconds = -1, kavelin::MessageBoxes* boxes = nullptr);
