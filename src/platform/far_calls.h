#pragma once
// The one way a start waits on something that may not answer: a call on a
// path that does not lie on a local disk (a share, or what cannot be told
// from one). Each call is made by a worker thread and waited for until the
// start's deadline, no longer; once that has passed, no such call is made
// at all and each fails at once. A worker still in a call that was given up
// is left to it: the call owns all it uses, and the worker serves again
// should the call end after all. What a newcomer looks for as "what may
// wait on the network" is what goes through here.

#include <functional>
#include <memory>

#include "platform/deadline.h"

namespace kavelin {

class FarCalls {
 public:
  explicit FarCalls(const Deadline& deadline);
  // Idle workers end and are joined; one still in a call is left behind.
  ~FarCalls();
  FarCalls(const FarCalls&) = delete;
  FarCalls& operator=(const FarCalls&) = delete;

  const Deadline& deadline() const { return deadline_; }

  // A call on its way, to be waited for later (calls on one share overlap:
  // each is a round trip of its own).
  class Pending {
   public:
    Pending() = default;
    // Whether it answered by `until` (at the latest the deadline); a call
    // that never started (the deadline had passed) did not.
    bool Wait(Deadline::Clock::time_point until = Deadline::Clock::time_point::max());
    bool Started() const { return job_ != nullptr; }
    struct Job;

   private:
    friend class FarCalls;
    std::shared_ptr<Job> job_;
    Deadline deadline_{std::chrono::milliseconds(0)};
  };

  // Starts `call` on a worker; it must own everything it uses, for it may
  // run on after nobody waits for it any more. Past the deadline nothing is
  // started.
  Pending Start(std::function<void()> call);
  // Starts `call` even past the deadline, and nobody waits for it: what
  // must still be done on a share but may never end there (closing a file).
  void Leave(std::function<void()> call);
  // Start and wait: whether `call` answered in time.
  bool Make(std::function<void()> call, Deadline::Clock::time_point until = Deadline::Clock::time_point::max()) {
    return Start(std::move(call)).Wait(until);
  }

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  Deadline deadline_;
};

}  // namespace kavelin
