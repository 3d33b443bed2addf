#include "windows/started_run.h"

#include "run/update_run.h"

StartedRun::StartedRun(kavelin::FileSystem& fs, std::string applicationDirectory,
                       kavelin::FallbackDirectories fallbacks, kavelin::Transcript* transcript)
    : boxes_(window_, abandoned_),
      context_{fs, window_, boxes_, std::move(applicationDirectory), std::move(fallbacks), transcript} {
  thread_ = std::thread([this] {
    status_ = kavelin::RunUpdate(context_);
    done_ = true;
    window_.PostToWindowThread([this] {
      if (finished_) finished_();
    });
  });
}

StartedRun::~StartedRun() {
  if (!thread_.joinable()) return;
  if (abandoned_ && !done_) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void StartedRun::Attach(kavelin::RunWindow& window, QObject* receiver, kavelin::MessageBoxes& boxes,
                        std::function<void()> finished) {
  finished_ = std::move(finished);
  window_.Attach(window, receiver, boxes);
}

kavelin::RunStatus StartedRun::Status() {
  if (thread_.joinable()) thread_.join();
  return status_;
}
