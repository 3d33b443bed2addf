#include "windows/run_bridge.h"

#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

struct RunBridge::State : std::enable_shared_from_this<RunBridge::State> {
  std::mutex mutex;
  std::condition_variable changed;
  bool closed = false;
  // Attached and not yet closed: the window is alive, since it closes the
  // bridge before it goes, and only under this lock.
  RunWindowWidget* window = nullptr;
  std::function<void()> finished;
  bool finishPending = false;  // Finish came before the window
  std::vector<Call> waiting;   // calls made before the window was attached
  // The status label shows the newest text only, and the window shows at
  // most a frame at a time: emptying a folder sets it for every file. While
  // a call for it is on its way, a newer text replaces the one it carries;
  // within a frame of the last one, a text waits for the run's next call.
  std::string status;
  bool statusOnItsWay = false;
  bool statusWaits = false;
  std::chrono::steady_clock::time_point statusSent{};

  // With the lock held, attached and not closed. Qt drops the call should the
  // window go before its turn, and the call drops itself should the bridge
  // be closed by then.
  void Send(Call call) {
    RunWindowWidget* target = window;
    QMetaObject::invokeMethod(
        target,
        [target, self = shared_from_this(), call = std::move(call)] {
          {
            std::lock_guard<std::mutex> lock(self->mutex);
            if (self->closed) return;
          }
          call(*target);
        },
        Qt::QueuedConnection);
  }
  void SendFinished() { QMetaObject::invokeMethod(window, finished, Qt::QueuedConnection); }

  // With the lock held and not closed: to the window, or to wait for it.
  void Deliver(Call call) {
    if (window) {
      Send(std::move(call));
    } else {
      waiting.push_back(std::move(call));
    }
  }
  // The same, after a status text that waits.
  void Queue(Call call) {
    if (statusWaits) SendStatus();
    Deliver(std::move(call));
  }
  void SendStatus() {
    statusWaits = false;
    statusOnItsWay = true;
    statusSent = std::chrono::steady_clock::now();
    Call call = [self = shared_from_this()](RunWindowWidget& target) {
      std::string newest;
      {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->statusOnItsWay = false;
        newest = self->status;
      }
      target.SetStatus(newest);
    };
    Deliver(std::move(call));
  }
};

RunBridge::RunBridge() : state_(std::make_shared<State>()) {}

RunBridge::~RunBridge() { Close(); }

void RunBridge::Attach(RunWindowWidget& window, std::function<void()> finished) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->closed || state_->window) return;
  state_->window = &window;
  state_->finished = std::move(finished);
  for (Call& call : state_->waiting) state_->Send(std::move(call));
  state_->waiting.clear();
  if (state_->finishPending) state_->SendFinished();
  state_->changed.notify_all();
}

void RunBridge::Close() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->closed = true;
  state_->window = nullptr;
  state_->finished = nullptr;
  state_->waiting.clear();
  state_->changed.notify_all();
}

void RunBridge::Finish() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->closed) return;
  if (state_->statusWaits) state_->SendStatus();
  if (state_->window) {
    state_->SendFinished();
  } else {
    state_->finishPending = true;
  }
}

void RunBridge::Post(Call call) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->closed) return;
  state_->Queue(std::move(call));
}

int RunBridge::MsgBox(const std::string& prompt, int style) {
  const int unanswered = kavelin::UnansweredAnswer(style);
  std::shared_ptr<State> state = state_;
  auto answer = std::make_shared<std::optional<int>>();  // guarded by the state's lock
  std::unique_lock<std::mutex> lock(state->mutex);
  // A box is asked in front of the window.
  state->changed.wait(lock, [&] { return state->closed || state->window; });
  if (state->closed) return unanswered;
  // Everything posted before the box reaches the window first: the log shows
  // what led to the question.
  if (state->statusWaits) state->SendStatus();
  state->Send([state, answer, prompt, style](RunWindowWidget& window) {
    {
      std::lock_guard<std::mutex> closedCheck(state->mutex);
      if (state->closed) return;
    }
    const int given = window.Boxes().MsgBox(prompt, style);
    std::lock_guard<std::mutex> answered(state->mutex);
    *answer = given;
    state->changed.notify_all();
  });
  state->changed.wait(lock, [&] { return state->closed || answer->has_value(); });
  return answer->has_value() ? **answer : unanswered;
}

void RunBridge::SetProgressWidth(float twips) {
  Post([twips](kavelin::RunWindow& window) { window.SetProgressWidth(twips); });
}

void RunBridge::ShowModeless() {
  Post([](kavelin::RunWindow& window) { window.ShowModeless(); });
}

void RunBridge::AddLogLine(const std::string& text) {
  Post([text](kavelin::RunWindow& window) { window.AddLogLine(text); });
}

void RunBridge::AddTroubleLine(const std::string& text) {
  Post([text](kavelin::RunWindow& window) { window.AddTroubleLine(text); });
}

void RunBridge::ShowWaiting(const std::string& share) {
  Post([share](kavelin::RunWindow& window) { window.ShowWaiting(share); });
}

void RunBridge::ListDown() {
  Post([](kavelin::RunWindow& window) { window.ListDown(); });
}

void RunBridge::ShowStamps(const std::string& server, const std::string& local) {
  Post([server, local](kavelin::RunWindow& window) { window.ShowStamps(server, local); });
}

void RunBridge::ShowListing(const std::vector<std::string>& names) {
  Post([names](kavelin::RunWindow& window) { window.ShowListing(names); });
}

void RunBridge::SetStatus(const std::string& text) {
  // About a frame at 60 Hz.
  constexpr auto kFrame = std::chrono::milliseconds(16);
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->closed) return;
  state_->status = text;
  if (state_->statusOnItsWay) return;
  if (std::chrono::steady_clock::now() - state_->statusSent < kFrame) {
    state_->statusWaits = true;
    return;
  }
  state_->SendStatus();
}

void RunBridge::StartTimers(int closeIntervalMs, int progressIntervalMs) {
  Post([closeIntervalMs, progressIntervalMs](kavelin::RunWindow& window) {
    window.StartTimers(closeIntervalMs, progressIntervalMs);
  });
}
