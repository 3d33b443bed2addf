#pragma once
// The log file of --log=: opened once the lines of the settings file are
// known, so that it is never one of their files (its lines appended to a
// config.pro, or to the server's master that every workstation copies); the
// lines until then are kept for it. A log that cannot be opened, or that
// stops taking lines, is told where the output goes and to the system's log.

#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "copy/file_system.h"
#include "platform/deadline.h"
#include "run/log_file.h"
#include "run/transcript.h"
#include "run/trouble_record.h"
#include "settings/settings_file.h"

namespace kavelin {

class StartLog {
 public:
  // `path` as given (%NAME% expanded here); none for an empty one.
  StartLog(const std::string& path, const Deadline& deadline, StreamTranscript& transcript, std::ostream& output,
           TroubleRecord& trouble);

  // For RunContext::settingsRead: a refusal when the log is one of the files
  // the lines name (or the settings file), else the log opened.
  std::string SettingsRead(FileSystem& fs, const Settings& settings, const std::string& settingsPath);
  // After a run that stopped before its lines were known: opened, unless it
  // is the settings file itself.
  void OpenAfterAStop(FileSystem& fs, const std::string& settingsPath);
  // Its last lines: a log that did not take them (on a share that stopped
  // answering) is given up, and that is said. Safe from the watcher of
  // signals while the run goes on.
  void End();

 private:
  void Open();
  std::string Refusal(const std::string& named) const;

  const std::string path_;
  const Deadline deadline_;
  StreamTranscript& transcript_;
  std::ostream& output_;
  TroubleRecord& trouble_;
  std::mutex mutex_;
  std::unique_ptr<LogFile> file_;
  bool tried_ = false;
  bool refused_ = false;
};

// The first line of a start in the log file: when, who, where.
std::string StartLine();
// What each line of the log file begins with: the machine and a number of
// this start's, so that the lines of starts sharing one file can be told
// apart (the start's first line gives its time and user).
std::string LogTag();

}  // namespace kavelin
