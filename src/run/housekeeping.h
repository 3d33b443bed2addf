#pragma once

#include <string>

#include "run/run_context.h"
#include "run/run_log.h"

namespace kavelin {

// What differs between the plot and the trail directory: the fallback and the texts.
struct WorkingDirectoryKind {
  std::string fallback;
  std::string warningHead;  // the warning up to the fallback's name
  std::string question;     // more than 100 files
  std::string deleteLine;   // logged before deleting

  // Shown when the configured directory is missing; names the fallback.
  std::string Warning() const;
};

WorkingDirectoryKind PlotDirectoryKind(const std::string& fallback);
WorkingDirectoryKind TrailDirectoryKind(const std::string& fallback);

// More files than this make the program offer to empty the directory.
constexpr std::size_t kFileLimit = 100;

// Makes sure the working directory exists (falling back with a warning) and
// offers to delete its files when it holds more than kFileLimit of them.
void KeepWorkingDirectory(const WorkingDirectoryKind& kind, std::string dir, const RunContext& context, RunLog& log);

// For a program ended while a directory is being emptied: how many of its
// files were deleted by then ("37 Dateien in … gelöscht, dann abgebrochen."),
// or empty when none is being emptied. Safe from any thread.
std::string DeletingCut();

}  // namespace kavelin
