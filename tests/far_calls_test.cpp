// The one way a start waits on a share: a call answered in time is the
// caller's, one that is not is given up by the deadline and left to its
// worker, and past the deadline no call is made at all.
#include "platform/far_calls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace kavelin {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A call that waits until the test lets it go, as one on a share that
// stopped answering; shared, for the call may outlive the test's wait.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int passed = 0;
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return open; });
    ++passed;
    changed.notify_all();
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
  bool Passed(int count, milliseconds within) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, within, [&] { return passed >= count; });
  }
};

TEST(FarCalls, ACallAnsweredInTimeIsTheCallers) {
  FarCalls calls{Deadline(std::chrono::seconds(30))};
  auto answer = std::make_shared<int>(0);
  EXPECT_TRUE(calls.Make([answer] { *answer = 42; }));
  EXPECT_EQ(*answer, 42);
  // Calls side by side: each is waited for by itself.
  auto gate = std::make_shared<Gate>();
  FarCalls::Pending slow = calls.Start([gate] { gate->Wait(); });
  EXPECT_TRUE(calls.Make([answer] { *answer = 7; })) << "a waiting call held up another";
  EXPECT_EQ(*answer, 7);
  gate->Open();
  EXPECT_TRUE(slow.Wait());
}

// Given up by the deadline, not later; past it nothing more is started,
// while what is left to run (a close) still runs.
TEST(FarCalls, ACallThatDoesNotAnswerIsGivenUpByTheDeadlineAndLaterOnesAreNotMade) {
  const Deadline deadline(milliseconds(300));
  FarCalls calls{deadline};
  auto gate = std::make_shared<Gate>();
  const auto started = Clock::now();
  EXPECT_FALSE(calls.Make([gate] { gate->Wait(); }));
  const auto waited = Clock::now() - started;
  EXPECT_GE(waited, milliseconds(250));
  EXPECT_LT(waited, milliseconds(2000));
  auto made = std::make_shared<std::atomic<bool>>(false);
  const auto later = Clock::now();
  EXPECT_FALSE(calls.Make([made] { *made = true; }));
  EXPECT_LT(Clock::now() - later, milliseconds(100)) << "a call past the deadline was waited for";
  EXPECT_FALSE(*made) << "a call past the deadline was made";
  EXPECT_FALSE(calls.Start([made] { *made = true; }).Started());
  auto left = std::make_shared<Gate>();
  left->Open();
  calls.Leave([left] { left->Wait(); });
  EXPECT_TRUE(left->Passed(1, milliseconds(5000))) << "what is left to run did not run";
  gate->Open();
  EXPECT_TRUE(gate->Passed(1, milliseconds(5000)));
}

// A wait of its own may end sooner than the deadline.
TEST(FarCalls, AWaitEndsByItsOwnTimeWhenThatComesFirst) {
  FarCalls calls{Deadline(std::chrono::seconds(30))};
  auto gate = std::make_shared<Gate>();
  const auto started = Clock::now();
  EXPECT_FALSE(calls.Make([gate] { gate->Wait(); }, Clock::now() + milliseconds(200)));
  EXPECT_LT(Clock::now() - started, milliseconds(2000));
  gate->Open();
  EXPECT_TRUE(gate->Passed(1, milliseconds(5000)));
}

// The FarCalls may go before a call left on a share ends: the call owns
// all it uses, and ending the program does not wait for it.
TEST(FarCalls, GoingDoesNotWaitForACallLeftOnAShare) {
  auto gate = std::make_shared<Gate>();
  const auto started = Clock::now();
  {
    FarCalls calls{Deadline(milliseconds(100))};
    EXPECT_FALSE(calls.Make([gate] { gate->Wait(); }));
  }
  EXPECT_LT(Clock::now() - started, milliseconds(2000));
  gate->Open();
  EXPECT_TRUE(gate->Passed(1, milliseconds(5000)));
}

}  // namespace
}  // namespace kavelin
