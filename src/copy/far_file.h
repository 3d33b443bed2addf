#pragma once
// A file that may lie on a share that stops answering (a server's file, a
// settings file named with --ini=): opened, read and looked at through the
// start's FarCalls, each call waited for no longer than its deadline. Written
// once for every system, above the copy's system calls.

#include <memory>
#include <string>

#include "copy/file_system.h"
#include "platform/call_failure.h"
#include "platform/copy_calls.h"
#include "platform/deadline.h"
#include "platform/far_calls.h"

namespace kavelin {

// Whether a file at `path` lies where a call may not answer (a share, or
// what cannot be told from one), and is reached by a thread of its own; on
// a local disk the caller makes the calls itself, as a call answers sooner
// than a thread starts.
bool LiesAfar(const std::string& path);

class FarFile {
 public:
  // Each call waited for until `until` at the latest, and never beyond the
  // deadline of `calls`.
  explicit FarFile(FarCalls& calls, Deadline::Clock::time_point until = Deadline::Clock::time_point::max());
  // Closes the file through `calls`, without waiting for it.
  ~FarFile();
  FarFile(const FarFile&) = delete;
  FarFile& operator=(const FarFile&) = delete;

  // As copy_calls::OpenSource, File::Read and the others; the open tells
  // whether the file lies afar (LiesAfar). Once a call has
  // not answered in time, it and every later one answer kNoAnswer at once,
  // and the call is left to its worker, owning all it uses.
  copy_calls::Code Open(const std::string& path);
  // Takes over `file`, open already at `path` (on the thread that opened
  // it): its further calls go through `calls` as an opened one's do.
  void Adopt(copy_calls::File&& file, const std::string& path);
  copy_calls::Code Read(char* buffer, std::size_t size, std::size_t* got);
  copy_calls::Code Look(copy_calls::Facts* facts);
  copy_calls::Code LookAsOpened(copy_calls::Facts* facts);
  copy_calls::Code Rewind();

  struct State;

 private:
  std::shared_ptr<State> state_;
  FarCalls& calls_;
  Deadline::Clock::time_point until_;
};

// Up to `limit` bytes of the plain file at `path`, read while it held still:
// it shows the same facts after the read as at its open (a file saved in
// place meanwhile is read again a little later), and what was read is all of
// it or `limit` bytes of it. `*facts` is what it showed. Waits no longer
// than `until` and the deadline of `calls`.
Outcome ReadHeldStill(const std::string& path, std::size_t limit, FarCalls& calls, Deadline::Clock::time_point until,
                      std::string* bytes, copy_calls::Facts* facts = nullptr);

}  // namespace kavelin
