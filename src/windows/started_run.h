#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "run/run_context.h"
#include "run/run_status.h"
#include "windows/run_bridge.h"

// The update run on a thread of its own, started as soon as the program
// knows its settings folder: its file work goes on while the toolkit starts
// and the window is built, and what it does to the window waits until the
// window is attached.
class StartedRun {
 public:
  StartedRun(kavelin::FileSystem& fs, std::string applicationDirectory, kavelin::FallbackDirectories fallbacks,
             kavelin::Transcript* transcript);
  // Waits for the run's end: only a run left to itself (Abandon) may
  // outlive its owner, and the program then ends at once.
  ~StartedRun();
  StartedRun(const StartedRun&) = delete;
  StartedRun& operator=(const StartedRun&) = delete;

  // Hands the run its window, once. `finished` runs on the window's thread
  // after everything the run did to the window.
  void Attach(kavelin::RunWindow& window, QObject* receiver, kavelin::MessageBoxes& boxes,
              std::function<void()> finished);

  bool Done() const { return done_; }
  // The run's status, once it is done.
  kavelin::RunStatus Status();
  // The window was closed during the run: no more boxes, and nobody waits.
  void Abandon() { abandoned_ = true; }
  bool Abandoned() const { return abandoned_; }

 private:
  QueuedRunWindow window_;
  std::atomic<bool> abandoned_{false};
  BlockingMessageBoxes boxes_;
  kavelin::RunContext context_;
  std::function<void()> finished_;  // set and called on the window's thread
  kavelin::RunStatus status_ = kavelin::RunStatus::kDoneWithTrouble;
  std::atomic<bool> done_{false};
  std::thread thread_;
};
