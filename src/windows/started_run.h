#pragma once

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
  // `settingsFile` is --ini=FILE, or empty for kavelin.ini in the program's
  // directory; `deadline` is --timeout= from the program's start.
  StartedRun(kavelin::FileSystem& fs, std::string applicationDirectory, kavelin::FallbackDirectories fallbacks,
             kavelin::Transcript* transcript, std::string settingsFile = {},
             kavelin::Deadline deadline = kavelin::Deadline(), kavelin::TroubleRecord* trouble = nullptr,
             decltype(kavelin::RunContext::settingsRead) settingsRead = {});
  // Lets go of the window, so that a run waiting for one or for an answer
  // goes on at once, and waits for the run's end.
  ~StartedRun();
  StartedRun(const StartedRun&) = delete;
  StartedRun& operator=(const StartedRun&) = delete;

  // Hands the run its window, once. `finished` runs on the window's thread
  // after everything the run did to the window; it is dropped with the window.
  void Attach(RunWindowWidget& window, std::function<void()> finished);
  // The window goes: nothing more reaches it, a box still to come counts as
  // unanswered.
  void Detach() { bridge_.Close(); }
  // The window was closed during the run: the transcript ends with a line
  // that says so, and the run goes on without a window and without asking.
  void Abandon();

  bool Done() const { return done_; }
  bool Abandoned() const { return abandoned_; }
  // Waits for the run's end; its status.
  kavelin::RunStatus Status();

 private:
  RunBridge bridge_;
  kavelin::RunContext context_;
  std::atomic<bool> abandoned_{false};
  std::atomic<bool> done_{false};
  kavelin::RunStatus status_ = kavelin::RunStatus::kDoneWithTrouble;  // written by the run, read after join
  std::thread thread_;
};
