#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kavelin {

// The moment after which a start waits no more for a share: its server
// files, and a settings file or a log file that lies there. One for the
// whole start, so that a share that answers now and then holds it no longer
// than --timeout= in all; once it has passed, every wait on a share ends at
// once.
// How long the server side is waited for unless a start is told otherwise
// (--timeout=).
inline constexpr std::chrono::seconds kDefaultPatience{30};

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  // `patience` from now.
  explicit Deadline(std::chrono::milliseconds patience = kDefaultPatience)
      : patience_(patience), at_(Clock::now() + patience) {}

  Clock::time_point At() const { return at_; }
  bool Passed() const { return Clock::now() >= at_; }
  // What was given at the start, for the words of a line.
  std::chrono::milliseconds Patience() const { return patience_; }

 private:
  std::chrono::milliseconds patience_;
  Clock::time_point at_;
};

// Waits on `changed` until `done` says so or `until` has come; whether it
// came to pass. In short slices: a wake-up that the system's timed wait
// loses (seen under Wine) costs a slice, not the whole wait.
template <typename Done>
bool WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Deadline::Clock::time_point until,
               Done done) {
  while (!done()) {
    const auto now = Deadline::Clock::now();
    if (now >= until) return false;
    changed.wait_for(lock, std::min<Deadline::Clock::duration>(std::chrono::milliseconds(5), until - now));
  }
  return true;
}

}  // namespace kavelin
