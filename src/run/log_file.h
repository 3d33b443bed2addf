#pragma once
// The log file of --log=FILE. A worker of its own (FarCalls) opens it and
// appends each line with one write, so that starts sharing one log file never
// tear or join each other's lines, and a log on a share that stops answering
// holds up nothing: a line is handed over without waiting for the file.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "platform/deadline.h"
#include "platform/far_calls.h"
#include "platform/log_calls.h"
#include "platform/outcome.h"

namespace kavelin {

class LogFile : public std::ostream {
 public:
  // Opens FILE for appending, creating a missing one, never waiting on a
  // FIFO and never following a link to nowhere: a FIFO, a device or a
  // dangling link is refused with the reason. The open's answer is waited
  // for a second at most, and not beyond `deadline`; a log that has not
  // answered by then takes its lines once it does. Each flush hands the
  // lines so far to the file; a write that fails is reported once on
  // standard error, and nothing more is written then.
  // Each line goes to the file behind `tag` (which tells the lines of starts
  // sharing one file apart), ended as the system's text files are (CR LF on
  // Windows, where older Notepad shows a file of LF ends as one line).
  static Outcome Open(const std::string& path, const Deadline& deadline, std::unique_ptr<LogFile>* log,
                      const std::string& tag = {});
  ~LogFile() override;

  // Waits until every line handed over is in the file: until the deadline,
  // and past it a second more, but not at all for a log that has given no
  // answer since before the deadline. False when the file did not take them
  // all, or could not be opened after all; `*why` says which. Lines that
  // come later are dropped.
  bool Finish(std::string* why);

  struct Writer;

 private:
  LogFile(std::unique_ptr<std::streambuf> buffer, std::shared_ptr<Writer> writer, std::shared_ptr<FarCalls> calls);

  std::unique_ptr<std::streambuf> buffer_;
  std::shared_ptr<Writer> writer_;
  std::shared_ptr<FarCalls> calls_;
  bool finished_ = false;
};

}  // namespace kavelin
