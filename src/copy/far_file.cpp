#include "copy/far_file.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "copy/copy_faults.h"
#include "copy/held_still.h"
#include "platform/paths.h"
#include "platform/system_reason.h"

namespace kavelin {

using namespace copy_calls;

// Shared by the caller and the calls made for it. A call that answered
// has written what it found here before the caller reads it.
struct FarFile::State {
  bool givenUp = false;  // a call did not answer in time
  bool near = false;     // on a local disk: the caller makes the calls
  File file;
  std::string path;  // for a test's faults
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  std::size_t got = 0;
  Facts facts;
  Code answer = 0;
};

namespace {

// Makes `request` through `calls` and waits for its answer.
Code Call(const std::shared_ptr<FarFile::State>& state, FarCalls& calls, Deadline::Clock::time_point until,
          std::function<Code(FarFile::State&)> request) {
  FarFile::State& s = *state;
  if (s.near) return request(s);
  if (s.givenUp) return kNoAnswer;
  // The call owns the state as much as the caller: one left on a share that
  // never answers uses nothing that goes away.
  if (!calls.Make([state, request = std::move(request)] { state->answer = request(*state); }, until)) {
    s.givenUp = true;
    return kNoAnswer;
  }
  return s.answer;
}

}  // namespace

FarFile::FarFile(FarCalls& calls, Deadline::Clock::time_point until)
    : state_(std::make_shared<State>()), calls_(calls), until_(until) {}

FarFile::~FarFile() {
  // A file whose share gave no answer is closed with the call that waits
  // there, or by the program's end: nothing more is asked of that share.
  if (state_->near || state_->givenUp || !state_->file.IsOpen()) return;
  // Closing may wait on the share as any call does: nobody waits for it.
  calls_.Leave([state = std::move(state_)] { state->file.Close(); });
}

bool LiesAfar(const std::string& path) {
  return CopyFaultAt(CopyStep::kOnLocalDisk, path).code != 0 || !OnLocalDisk(path);
}

Code FarFile::Open(const std::string& path) {
  state_->near = !LiesAfar(path);
  return Call(state_, calls_, until_, [path](State& s) {
    s.path = path;
    return OpenSource(path, &s.file);
  });
}

void FarFile::Adopt(File&& file, const std::string& path) {
  state_->near = !LiesAfar(path);
  state_->path = path;
  state_->file = std::move(file);
}

Code FarFile::Read(char* buffer, std::size_t size, std::size_t* got) {
  const Code code = Call(state_, calls_, until_, [size](State& s) {
    // On this thread, as the share's answer: a fault may keep it waiting.
    if (const CopyFault fault = CopyFaultAt(CopyStep::kRead, s.path); fault.code) return fault.code;
    if (s.capacity < size) {
      s.buffer.reset(new char[size]);
      s.capacity = size;
    }
    return s.file.Read(s.buffer.get(), size, &s.got);
  });
  *got = 0;
  if (code != 0) return code;
  // Answered: the thread waits for the next call and leaves the buffer alone.
  std::memcpy(buffer, state_->buffer.get(), state_->got);
  *got = state_->got;
  return 0;
}

Code FarFile::Look(Facts* facts) {
  const Code code = Call(state_, calls_, until_, [](State& s) { return s.file.Look(&s.facts); });
  if (code == 0) *facts = state_->facts;
  return code;
}

Code FarFile::LookAsOpened(Facts* facts) {
  const Code code = Call(state_, calls_, until_, [](State& s) { return s.file.LookAsOpened(&s.facts); });
  if (code == 0) *facts = state_->facts;
  return code;
}

Code FarFile::Rewind() {
  return Call(state_, calls_, until_, [](State& s) { return s.file.Rewind(); });
}

namespace {

// A file changed this long ago or less may be in the middle of a save.
constexpr std::int64_t kFreshSeconds = 2;
// How long such a file must hold still after it was read: an editor writes
// the pieces of one save far closer together.
constexpr auto kSettle = std::chrono::milliseconds(50);

// Whether a file that held still while it was read is one whole version: a
// save in place writes its pieces one after another, and a read between two
// of them holds still all the same. A file changed in the last seconds (by
// this machine's clock, or the share's when it is ahead) is looked at again
// after a pause, and must show the same.
bool Settled(FarFile& file, const Facts& opened) {
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  if (opened.changed.seconds + kFreshSeconds < now && opened.written.seconds + kFreshSeconds < now) return true;
  std::this_thread::sleep_for(kSettle);
  Facts again;
  return file.Look(&again) == 0 && !Changed(opened, again);
}

}  // namespace

Outcome ReadHeldStill(const std::string& path, std::size_t limit, FarCalls& calls, Deadline::Clock::time_point until,
                      std::string* bytes, Facts* facts) {
  constexpr std::size_t kChunk = 1 << 20;
  const Deadline::Clock::time_point end = std::min(until, calls.deadline().At());
  return WhileChanging(
      [&](bool* changing) -> Outcome {
        FarFile file(calls, until);
        Facts opened, after;
        const Code refused = file.Open(path);
        // Held by a program that writes it (Windows, where the file is read
        // with writers kept out): being saved, and read again a little later.
        if (refused != 0 && !IsBusy(refused)) return CallFailure(refused);
        if (refused == 0) {
          if (Code code = file.LookAsOpened(&opened)) return CallFailure(code);
          if (!opened.plain) return NotAFile(opened.directory);
          // One byte beyond the size it showed: a file that grew is seen to.
          const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(opened.size + 1, limit));
          bytes->assign(wanted, '\0');
          std::size_t at = 0;
          while (at < wanted) {
            std::size_t got = 0;
            if (Code code = file.Read(bytes->data() + at, std::min(kChunk, wanted - at), &got))
              return CallFailure(code);
            if (got == 0) break;
            at += got;
          }
          bytes->resize(at);
          if (Code code = LookAfterReading(file, opened, &after)) return CallFailure(code);
          const bool whole = at == opened.size || (at == limit && opened.size >= limit);
          if (whole && !Changed(opened, after) && Settled(file, opened)) {
            if (facts) *facts = opened;
            return Outcome::Ok();
          }
        }
        *changing = true;
        return Outcome::Failed("die Datei ändert sich gerade (wird gespeichert)");
      },
      end);
}

}  // namespace kavelin
