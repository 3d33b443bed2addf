#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "run/one_line.h"

namespace kavelin {

// Where the run's lines go besides the window: standard output and the log
// file, for a login script and an administrator. Besides the window's log
// lines it carries what the window shows only in boxes: each box's text, the
// answer to a question, the number of files deleted.
class Transcript {
 public:
  virtual ~Transcript() = default;
  virtual void Line(const std::string& text) = 0;
  // Hands the lines so far to their readers: before a box waits for the
  // user, and at the end.
  virtual void Flush() = 0;
  // Ends the transcript with `lastLine` and hands everything on; lines that
  // come later are dropped (a run left to itself goes on a little while).
  virtual void Close(const std::string& lastLine) = 0;
};

// A transcript written to streams, one line each (the streams' own line
// ends), each line handed on as it is written: an administrator watching a
// slow start sees where it waits. A stream that fails (a reader that went
// away) is left alone; the run goes on regardless.
class StreamTranscript : public Transcript {
 public:
  explicit StreamTranscript(std::vector<std::ostream*> streams = {}) : streams_(std::move(streams)) {}
  void Add(std::ostream* stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    streams_.push_back(stream);
  }
  // The lines are kept from now on, for a stream added later (a log file
  // opened once the settings have been read).
  void KeepLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    keep_ = true;
  }
  // Adds `stream` with every line kept so far; no more are kept.
  void AddWithKeptLines(std::ostream* stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& line : kept_) *stream << line << '\n';
    *stream << std::flush;
    kept_.clear();
    keep_ = false;
    streams_.push_back(stream);
  }

  // The run writes from its thread, the window or a signal when the run is
  // ended early.
  void Line(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    const std::string line = OneLine(text);
    if (keep_) kept_.push_back(line);
    for (std::ostream* stream : streams_) *stream << line << '\n' << std::flush;
  }
  void Flush() override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::ostream* stream : streams_) stream->flush();
  }
  void Close(const std::string& lastLine) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    closed_ = true;
    for (std::ostream* stream : streams_) *stream << OneLine(lastLine) << '\n' << std::flush;
  }

 private:
  std::mutex mutex_;
  bool closed_ = false;
  bool keep_ = false;
  std::vector<std::string> kept_;
  std::vector<std::ostream*> streams_;
};

}  // namespace kavelin
