#pragma once

#include <string>

#include "run/fallback_directories.h"
#include "windows/form1.h"
#include "windows/started_run.h"

// A run started as the program starts it, and the window that shows it.
struct ShownRun {
  ShownRun(kavelin::FileSystem& fs, std::string applicationDirectory, kavelin::FallbackDirectories fallbacks,
           kavelin::Transcript* transcript, kavelin::MessageBoxes* boxes)
      : run(fs, std::move(applicationDirectory), std::move(fallbacks), transcript), form(run, boxes) {}

  StartedRun run;  // outlives its window
  Form1 form;
};
