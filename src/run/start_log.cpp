/*
 * Brings the log file of a start into being and ends it. The constructor has the transcript keep
 * its lines; SettingsRead or, after an early stop, OpenAfterAStop then compares the path with
 * files the log must not be, and Open hands the kept lines over. From then on the transcript
 * writes through a raw pointer into file_, so this object has to outlive the transcript's last
 * line.
 */
#include "run/start_log.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "platform/console.h"
#include "run/command_line.h"
#include "run/cross_wiring.h"
#include "run/one_line.h"
#include "settings/expand_environment.h"

namespace kavelin {

StartLog::StartLog(const std::string& path, const Deadline& deadline, StreamTranscript& transcript,
                   std::ostream& output, TroubleRecord& trouble)
    : path_(ExpandEnvironment(path)), deadline_(deadline), transcript_(transcript), output_(output), trouble_(trouble) {
  // Without a path no log would ever collect the kept lines, and they would pile up for the whole
  // run.
  if (!path_.empty()) transcript_.KeepLines();
}

std::string StartLog::Refusal(const std::string& named) const {
  return "Die Protokolldatei " + path_ + " (--log=) ist dieselbe Datei wie " + named +
         "; sie wird nicht beschrieben, und es wird nichts kopiert.";
}

void StartLog::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  // One attempt per start, failed or not: a second success would add the file to the transcript
  // twice.
  if (path_.empty() || tried_) return;
  tried_ = true;
  if (Outcome opened = LogFile::Open(path_, deadline_, &file_, LogTag())) {
    *file_ << StartLine() << '\n' << std::flush;
    transcript_.AddWithKeptLines(file_.get());
  } else {
    // The run goes on; the administrator learns of it where the output goes.
    const std::string problem =
        OneLine("Die Protokolldatei " + path_ + " kann nicht geöffnet werden: " + opened.reason + ".");
    std::cerr << problem << std::endl;
    transcript_.Line(problem);
    trouble_.Add(problem);
  }
}

std::string StartLog::SettingsRead(FileSystem& fs, const Settings& settings, const std::string& settingsPath) {
  if (path_.empty()) return {};
  // Compared before Open, which already writes the start line into the file. ReadTheSettings takes
  // an empty answer as leave to go on.
  if (const std::string named = FileNamedBy(fs, settings, settingsPath, path_); !named.empty()) {
    refused_ = true;
    return Refusal(named);
  }
  Open();
  return {};
}

void StartLog::OpenAfterAStop(FileSystem& fs, const std::string& settingsPath) {
  if (path_.empty() || refused_) return;
  bool same = false;
  // A comparison that fails counts as a different file, and the log is opened.
  if (fs.SameFile(path_, settingsPath, &same) && same) {
    const std::string problem = OneLine(Refusal("die Einstellungsdatei"));
    std::cerr << problem << std::endl;
    output_ << problem << std::endl;
    return;
  }
  Open();
}

void StartLog::End() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string why;
  if (!file_ || file_->Finish(&why)) return;
  const std::string problem = OneLine("Die Protokolldatei " + path_ + " " + why + ".");
  std::cerr << problem << std::endl;
  output_ << problem << std::endl;
  trouble_.Add(problem);
}

std::string StartLine() {
  char when[64] = "?";
  const std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
  return "--- " + VersionText() + ", " + when + ", Benutzer " + UserName() + " auf " + MachineName() + " ---";
}

std::string LogTag() {
  // The process and the clock's finest unit, mixed, so that starts moments
  // apart (their process numbers one apart) do not share a number.
  const auto nanoseconds = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  std::uint64_t mixed = (static_cast<std::uint64_t>(ProcessNumber()) * 0x9E3779B97F4A7C15ULL) ^ nanoseconds;
  // A product carries bits only upwards; the shifts bring the high ones down into the 16 that are
  // kept, so 0x2a there gives "002a".
  mixed ^= mixed >> 29;
  mixed *= 0xBF58476D1CE4E5B9ULL;
  mixed ^= mixed >> 32;
  char number[8];
  std::snprintf(number, sizeof number, "%04x", static_cast<unsigned>(mixed & 0xFFFFu));
  return "[" + MachineName() + " " + number + "] ";
}

}  // namespace kavelin
