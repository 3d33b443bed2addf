#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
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

// Loads the window and lets the event loop go on until the run's end has
// reached it, or the window was closed before; the status the program would
// end with.
inline kavelin::RunStatus LoadToTheEnd(Form1& form, int limitMs = 60000) {
  form.Load();
  QElapsedTimer waited;
  waited.start();
  while (!form.RunEnded() && !form.RunAbandoned() && waited.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return form.Status();
}
