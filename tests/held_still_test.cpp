// The look after reading of a file that showed no bytes waits a moment:
// while the system truncates a file, a look can show the new size 0 with
// the old times, and a look at once after the read can show the same.
#include "copy/held_still.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kavelin {
namespace {

using Clock = std::chrono::steady_clock;

// An open file in the middle of a truncation: size 0 with its old times at
// first, its new times a few milliseconds later.
class TruncatedFile {
 public:
  explicit TruncatedFile(copy_calls::Facts old) : old_(old), began_(Clock::now()) {}
  copy_calls::Code Look(copy_calls::Facts* facts) {
    *facts = old_;
    if (Clock::now() - began_ >= std::chrono::milliseconds(20)) facts->written.seconds += 1;
    return 0;
  }

 private:
  copy_calls::Facts old_;
  Clock::time_point began_;
};

TEST(LookAfterReading, AnEmptyFileIsLookedAtOnlyOnceATruncationHasGivenItsTimes) {
  copy_calls::Facts opened;
  opened.plain = true;
  opened.size = 0;
  opened.written.seconds = 1700000000;
  TruncatedFile file(opened);
  copy_calls::Facts after;
  ASSERT_EQ(LookAfterReading(file, opened, &after), 0);
  EXPECT_TRUE(copy_calls::Changed(opened, after)) << "an empty file mid-truncation passed for the old one";
}

}  // namespace
}  // namespace kavelin
