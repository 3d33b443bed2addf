#include "run/log_file.h"

#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <streambuf>

namespace kavelin {

// Shared by the log and its worker; the worker alone touches the file.
struct LogFile::Writer {
  std::string path;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> lines;      // handed over, not yet written
  std::optional<Outcome> opened;      // the open's answer, once it came
  bool busy = false;                  // a call on the file is on its way
  Deadline::Clock::time_point since;  // when that call began
  bool closing = false;
  bool finished = false;  // the worker is done with the file

  void Work() {
    Begin();
    std::intptr_t file = -1;
    const Outcome result = log_calls::Open(path, &file);
    std::unique_lock<std::mutex> lock(mutex);
    busy = false;
    opened = result;
    changed.notify_all();
    bool failed = !result;
    for (;;) {
      changed.wait(lock, [&] { return !lines.empty() || closing; });
      if (lines.empty()) break;
      std::string line = std::move(lines.front());
      lines.pop_front();
      if (failed) continue;
      busy = true;
      since = Deadline::Clock::now();
      lock.unlock();
      Outcome written = log_calls::Append(file, line.data(), line.size());
      if (!written) {
        // Once: a full disk would otherwise repeat it for every line.
        std::cerr << "Die Protokolldatei " << path << " kann nicht weiter geschrieben werden: " << written.reason
                  << std::endl;
        failed = true;
      }
      lock.lock();
      busy = false;
      changed.notify_all();
    }
    lock.unlock();
    if (result) log_calls::Close(file);
    lock.lock();
    finished = true;
    changed.notify_all();
  }
  // The open is a call on the file too.
  void Begin() {
    std::lock_guard<std::mutex> lock(mutex);
    busy = true;
    since = Deadline::Clock::now();
  }
  bool Idle() const { return opened && lines.empty() && !busy; }
};

namespace {

// Gathers what is written until the stream is flushed, then hands it to the
// log's thread as one line.
class HandOver : public std::streambuf {
 public:
  HandOver(std::shared_ptr<LogFile::Writer> writer, std::string tag)
      : writer_(std::move(writer)), tag_(std::move(tag)) {}
  ~HandOver() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override {
    if (pending_.empty()) return 0;
    // Each line behind the tag, with the system's line end; still one write.
    std::string lines;
    for (std::size_t at = 0; at < pending_.size();) {
      std::size_t end = pending_.find('\n', at);
      if (end == std::string::npos) end = pending_.size();
      lines += tag_ + pending_.substr(at, end - at) + log_calls::LineEnd();
      at = end + 1;
    }
    pending_.clear();
    std::lock_guard<std::mutex> lock(writer_->mutex);
    if (!writer_->closing) {
      writer_->lines.push_back(std::move(lines));
      writer_->changed.notify_all();
    }
    return 0;
  }

 private:
  std::shared_ptr<LogFile::Writer> writer_;
  std::string tag_;
  std::string pending_;
};

// A second: what a log on a disk that answers ever needs, past the deadline.
constexpr auto kGrace = std::chrono::seconds(1);

}  // namespace

LogFile::LogFile(std::unique_ptr<std::streambuf> buffer, std::shared_ptr<Writer> writer,
                 std::shared_ptr<FarCalls> calls)
    : std::ostream(buffer.get()), buffer_(std::move(buffer)), writer_(std::move(writer)), calls_(std::move(calls)) {}

Outcome LogFile::Open(const std::string& path, const Deadline& deadline, std::unique_ptr<LogFile>* log,
                      const std::string& tag) {
  auto writer = std::make_shared<Writer>();
  writer->path = path;
  // The log's worker, as every call that may wait on a share: the writer is
  // its job's as much as the log's, so one left on a share that never
  // answers uses nothing that goes away. Its lines are handed over without
  // waiting, and its last ones get a second past the deadline: it is left
  // to run, not waited for by the FarCalls.
  auto calls = std::make_shared<FarCalls>(deadline);
  calls->Leave([writer] { writer->Work(); });
  std::unique_lock<std::mutex> lock(writer->mutex);
  WaitUntil(writer->changed, lock, std::min(deadline.At(), Deadline::Clock::now() + kGrace),
            [&] { return writer->opened.has_value(); });
  if (writer->opened && !*writer->opened) {
    const Outcome refused = *writer->opened;
    writer->closing = true;
    writer->changed.notify_all();
    WaitUntil(writer->changed, lock, Deadline::Clock::now() + kGrace, [&] { return writer->finished; });
    return refused;
  }
  lock.unlock();
  log->reset(new LogFile(std::make_unique<HandOver>(writer, tag), writer, std::move(calls)));
  return Outcome::Ok();
}

bool LogFile::Finish(std::string* why) {
  if (finished_) return true;
  finished_ = true;
  flush();
  Writer& w = *writer_;
  std::unique_lock<std::mutex> lock(w.mutex);
  const auto now = Deadline::Clock::now();
  const Deadline& deadline = calls_->deadline();
  // Silent since before the deadline: given up at once.
  const bool silent = (w.busy || !w.opened) && deadline.Passed() && w.since < deadline.At();
  const bool written =
      !silent && WaitUntil(w.changed, lock, std::max(deadline.At(), now + kGrace), [&] { return w.Idle(); });
  w.closing = true;
  w.changed.notify_all();
  const bool openedLate = written && w.opened && !*w.opened;
  if (openedLate) *why = "kann nicht geöffnet werden: " + w.opened->reason;
  if (!written) *why = "hat nicht rechtzeitig geantwortet; ihr fehlen Zeilen dieses Starts";
  // The worker done with the file ends with the FarCalls; one still waiting
  // on the share is left to it.
  if (written) WaitUntil(w.changed, lock, now + kGrace, [&] { return w.finished; });
  return written && !openedLate;
}

LogFile::~LogFile() {
  std::string why;
  Finish(&why);
}

}  // namespace kavelin
