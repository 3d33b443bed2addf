#include "platform/far_calls.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kavelin {

struct FarCalls::Pending::Job {
  std::function<void()> call;
  bool answered = false;
  std::shared_ptr<Core> core;
};

// Shared by the calls and the workers: a worker left behind in a call keeps
// it alive, so that nothing it wakes to has gone.
struct FarCalls::Core {
  std::mutex mutex;
  std::condition_variable changed;  // a job queued, a job answered, the end
  std::deque<std::shared_ptr<Pending::Job>> queue;
  std::size_t idle = 0;
  bool ending = false;
  struct Worker {
    std::thread thread;
    bool inCall = false;
  };
  std::vector<std::shared_ptr<Worker>> workers;

  void Work(const std::shared_ptr<Worker>& worker) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      ++idle;
      changed.wait(lock, [&] { return ending || !queue.empty(); });
      --idle;
      if (ending) return;
      std::shared_ptr<Pending::Job> job = std::move(queue.front());
      queue.pop_front();
      worker->inCall = true;
      lock.unlock();
      job->call();
      job->call = nullptr;  // what it owns goes now, not with the next job
      lock.lock();
      worker->inCall = false;
      job->answered = true;
      changed.notify_all();
    }
  }
};

FarCalls::FarCalls(const Deadline& deadline) : core_(std::make_shared<Core>()), deadline_(deadline) {}

FarCalls::~FarCalls() {
  std::vector<std::shared_ptr<Core::Worker>> workers;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->ending = true;
    workers.swap(core_->workers);
    core_->queue.clear();
  }
  core_->changed.notify_all();
  // A worker at rest ends at once, and one just finishing its call (a log's
  // last line, a close) is given a moment: a program should not end while a
  // thread is on its way out (Wine's end of a process may then wait for
  // ever). One in a call on a share that never answers is not waited for.
  const auto moment = Deadline::Clock::now() + std::chrono::milliseconds(200);
  for (const auto& worker : workers) {
    std::unique_lock<std::mutex> lock(core_->mutex);
    const bool inCall = !WaitUntil(core_->changed, lock, moment, [&] { return !worker->inCall; });
    lock.unlock();
    if (inCall) {
      worker->thread.detach();
    } else {
      worker->thread.join();
    }
  }
}

namespace {

std::shared_ptr<FarCalls::Pending::Job> Queue(const std::shared_ptr<FarCalls::Core>& core, std::function<void()> call);

}  // namespace

FarCalls::Pending FarCalls::Start(std::function<void()> call) {
  Pending pending;
  pending.deadline_ = deadline_;
  if (deadline_.Passed()) return pending;
  pending.job_ = Queue(core_, std::move(call));
  return pending;
}

void FarCalls::Leave(std::function<void()> call) { Queue(core_, std::move(call)); }

namespace {

std::shared_ptr<FarCalls::Pending::Job> Queue(const std::shared_ptr<FarCalls::Core>& core, std::function<void()> call) {
  auto job = std::make_shared<FarCalls::Pending::Job>();
  job->call = std::move(call);
  job->core = core;
  std::unique_lock<std::mutex> lock(core->mutex);
  if (core->ending) return job;
  core->queue.push_back(job);
  if (core->idle < core->queue.size()) {
    auto worker = std::make_shared<FarCalls::Core::Worker>();
    worker->thread = std::thread([core, worker] { core->Work(worker); });
    core->workers.push_back(worker);
  }
  lock.unlock();
  core->changed.notify_all();
  return job;
}

}  // namespace

bool FarCalls::Pending::Wait(Deadline::Clock::time_point until) {
  if (!job_) return false;
  Core& core = *job_->core;
  std::unique_lock<std::mutex> lock(core.mutex);
  return WaitUntil(core.changed, lock, std::min(until, deadline_.At()), [&] { return job_->answered; });
}

}  // namespace kavelin
