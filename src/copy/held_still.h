#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/copy_calls.h"
#include "platform/deadline.h"
#include "platform/outcome.h"

namespace kavelin {

// A file that changes while it is read is read again after a pause, this
// many times in all: an editor's save in place is over by then.
inline constexpr int kReadAgainAttempts = 5;
inline constexpr auto kReadAgainPause = std::chrono::milliseconds(200);

// Runs `attempt` (Outcome(bool* changing)) again after a pause while it says
// the file was changing as it was read, kReadAgainAttempts times in all and
// not past `end`: the last attempt's answer.
template <typename Attempt>
Outcome WhileChanging(Attempt attempt, Deadline::Clock::time_point end = Deadline::Clock::time_point::max()) {
  for (int made = 1;; ++made) {
    bool changing = false;
    Outcome result = attempt(&changing);
    if (!changing || made == kReadAgainAttempts || Deadline::Clock::now() >= end) return result;
    std::this_thread::sleep_for(std::min<Deadline::Clock::duration>(kReadAgainPause, end - Deadline::Clock::now()));
  }
}

// How long a file that showed no bytes is left before the look after
// reading: far longer than a truncation takes the system, far shorter than
// anyone notices.
inline constexpr auto kEmptyFilePause = std::chrono::milliseconds(50);

// The look after reading: whether a file read since its open held still, its
// look now showing what the open showed. A file that showed no bytes is
// looked at after a pause: while the system truncates a file, a look can show
// the new size 0 with the old times, and a second look at once can show the
// same, which would pass an empty file for the old one (a master saved in
// place with its old time set back, as `cp -p` does). By the end of the pause
// the truncation has given the file new times, or the save its bytes.
template <typename OpenFile>
copy_calls::Code LookAfterReading(OpenFile& file, const copy_calls::Facts& opened, copy_calls::Facts* after) {
  if (opened.size == 0) std::this_thread::sleep_for(kEmptyFilePause);
  return file.Look(after);
}

}  // namespace kavelin
