#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "copy/file_system.h"
#include "platform/deadline.h"
#include "platform/paths.h"
#include "run/fallback_directories.h"
#include "run/message_boxes.h"
#include "run/run_window.h"
#include "run/transcript.h"
#include "run/trouble_record.h"
#include "settings/settings_file.h"

namespace kavelin {

// What one start is told, beside the seams it works through.
struct StartFacts {
  std::string applicationDirectory;
  FallbackDirectories fallbacks;
  Transcript* transcript = nullptr;  // standard output and the log file, when there are any
  FileTime now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  // --ini=FILE: the settings file instead of kavelin.ini in the program's
  // directory; it is the administrator's and is never created.
  std::string settingsFile = {};

  // --timeout=SECONDS from the program's start: until then a share (the
  // server's files, a settings file or a log file there) is waited for.
  Deadline deadline{kDefaultPatience};
  // Where the eight lines of the settings file are explained to whoever
  // reads a settings stop: the window's INFO, or the command line's help.
  std::string linesHelp = "siehe INFO";
  // The lines of trouble, for the event log, when there is one to tell.
  TroubleRecord* trouble = nullptr;
  // A dry run's reader is told here what the run read (the settings' lines
  // as written and as used) and why it does what it does next (a decision
  // that changes no file, or why a file is replaced); a start tells no one.
  std::function<void(const std::string&)> why = {};
  // Told once the lines are read (as many as there are), before anything is
  // looked at or copied; a refusal it answers (a log file of --log= that is
  // one of the files the lines name) stops the run with status 3.
  std::function<std::string(const Settings& settings, const std::string& settingsPath)> settingsRead = {};
};

// The settings file a start reads: --ini=FILE, else kavelin.ini in the
// program's directory.
inline std::string SettingsFileOf(const StartFacts& facts) {
  return facts.settingsFile.empty() ? SettingsPath(facts.applicationDirectory) : facts.settingsFile;
}

// What one start works with: its facts and its seams. A dry run is the same
// start over seams of its own (DryRun), every fact handed on whole.
struct RunContext : StartFacts {
  RunContext(FileSystem& fs, RunWindow& window, MessageBoxes& boxes, StartFacts facts)
      : StartFacts(std::move(facts)), fs(fs), window(window), boxes(boxes) {}
  FileSystem& fs;
  RunWindow& window;
  MessageBoxes& boxes;
};

}  // namespace kavelin
