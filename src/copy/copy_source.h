#pragma once
// Where a copy's bytes come from: an open file here or on a share, or the
// bytes of a kept file, read before while it held still. For the copy
// (safe_copy.cpp) alone.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "copy/copy_faults.h"
#include "copy/far_file.h"
#include "copy/held_still.h"
#include "copy/safe_copy.h"
#include "platform/copy_calls.h"

namespace kavelin {

// Where a copy's bytes come from: an open file, or the bytes of a file that
// were read before, while it held still.
class Source {
 public:
  virtual ~Source() = default;
  virtual copy_calls::Code Rewind() = 0;
  // Up to `size` bytes from where it stands; `*got` is 0 at its end.
  virtual copy_calls::Code Read(char* buffer, std::size_t size, std::size_t* got) = 0;
  // What the file shows now, after it was read.
  virtual copy_calls::Code Look(copy_calls::Facts* facts) = 0;
  // The look after reading (see held_still.h).
  virtual copy_calls::Code LookAfterReading(const copy_calls::Facts& opened, copy_calls::Facts* after) {
    return kavelin::LookAfterReading(*this, opened, after);
  }
  // Asked once the bytes are about to be written: whether they may be, or
  // the bytes are outdated, the source changed since they were read
  // (*outdated), and nothing is to be done.
  virtual Outcome MayWrite(bool* outdated) {
    *outdated = false;
    return Outcome::Ok();
  }
};

// An open file, here or on a share (a File or a FarFile).
template <typename OpenFile>
class OpenFileSource : public Source {
 public:
  explicit OpenFileSource(OpenFile& file) : file_(file) {}
  copy_calls::Code Rewind() override { return file_.Rewind(); }
  copy_calls::Code Read(char* buffer, std::size_t size, std::size_t* got) override {
    return file_.Read(buffer, size, got);
  }
  copy_calls::Code Look(copy_calls::Facts* facts) override { return file_.Look(facts); }

 private:
  OpenFile& file_;
};
using FileSource = OpenFileSource<copy_calls::File>;
using FarSource = OpenFileSource<FarFile>;

class BytesSource : public Source {
 public:
  BytesSource(std::string_view bytes, const copy_calls::Facts& facts, const HeldStillQuestion& heldStill)
      : bytes_(bytes), facts_(facts), heldStill_(heldStill) {}
  copy_calls::Code Rewind() override {
    at_ = 0;
    return 0;
  }
  copy_calls::Code Read(char* buffer, std::size_t size, std::size_t* got) override {
    *got = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, *got);
    at_ += *got;
    return 0;
  }
  copy_calls::Code Look(copy_calls::Facts* facts) override {
    *facts = facts_;
    return 0;
  }
  // The bytes' own look after reading is the kept file's, asked by MayWrite.
  copy_calls::Code LookAfterReading(const copy_calls::Facts&, copy_calls::Facts* after) override { return Look(after); }
  Outcome MayWrite(bool* outdated) override {
    bool still = true;
    if (heldStill_) {
      if (Outcome answered = heldStill_(&still); !answered) return std::move(answered).AtSource();
    }
    *outdated = outdated_ = !still;
    return Outcome::Ok();
  }
  bool Outdated() const { return outdated_; }

 private:
  std::string_view bytes_;
  copy_calls::Facts facts_;
  const HeldStillQuestion& heldStill_;
  bool outdated_ = false;
  std::size_t at_ = 0;
};

// A read of the source, as a test's fault may have it: a failure, or fewer
// bytes than there are (a source cut short).
inline copy_calls::Code FaultedRead(Source& from, char* buffer, std::size_t size, std::size_t* got) {
  const CopyFault fault = CopyFaultAt(CopyStep::kRead, "");
  *got = 0;
  if (fault.code || fault.atEnd) return fault.code;
  return from.Read(buffer, size > fault.shortBy ? size - fault.shortBy : 1, got);
}

// Reads up to `size` bytes, as many as there are before the end.
inline copy_calls::Code ReadFully(Source& file, char* buffer, std::size_t size, std::size_t* got) {
  *got = 0;
  while (*got < size) {
    std::size_t more = 0;
    if (copy_calls::Code code = file.Read(buffer + *got, size - *got, &more)) return code;
    if (more == 0) break;
    *got += more;
  }
  return 0;
}

}  // namespace kavelin
