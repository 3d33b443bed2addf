#include "windows/started_run.h"

#include "copy/safe_copy.h"
#include "run/housekeeping.h"
#include "run/run_log.h"
#include "run/update_run.h"

StartedRun::StartedRun(kavelin::FileSystem& fs, std::string applicationDirectory,
                       kavelin::FallbackDirectories fallbacks, kavelin::Transcript* transcript,
                       std::string settingsFile, kavelin::Deadline deadline, kavelin::TroubleRecord* trouble,
                       decltype(kavelin::RunContext::settingsRead) settingsRead)
    : context_{fs, bridge_, bridge_, {std::move(applicationDirectory), std::move(fallbacks), transcript}} {
  context_.settingsFile = std::move(settingsFile);
  context_.deadline = deadline;
  context_.trouble = trouble;
  context_.settingsRead = std::move(settingsRead);
  thread_ = std::thread([this] {
    status_ = kavelin::RunUpdate(context_);
    done_ = true;
    bridge_.Finish();
  });
}

StartedRun::~StartedRun() {
  // Closed before the join: a run waiting for an answer would otherwise never end.
  bridge_.Close();
  if (thread_.joinable()) thread_.join();
}

void StartedRun::Attach(RunWindowWidget& window, std::function<void()> finished) {
  bridge_.Attach(window, std::move(finished));
}

void StartedRun::Abandon() {
  if (abandoned_.exchange(true)) return;
  // What a commit in flight has done so far is told before the reason (the
  // program drops the copies in progress as it ends).
  const std::vector<std::string> done = kavelin::CommitsInFlight();
  if (context_.transcript) {
    for (const std::string& line : done) context_.transcript->Line(line);
    if (const std::string deleting = kavelin::DeletingCut(); !deleting.empty()) context_.transcript->Line(deleting);
    context_.transcript->Close(kavelin::EndedEarlyLine(kavelin::kWindowClosed));
  }
  bridge_.Close();
}

kavelin::RunStatus StartedRun::Status() {
  if (thread_.joinable()) thread_.join();
  return status_;
}
