#pragma once

#include <string>
#include <vector>

namespace kavelin {

// What the update run needs of the main window.
class RunWindow {
 public:
  virtual ~RunWindow() = default;

  // Width of the progress bar, in twips.
  virtual void SetProgressWidth(float twips) = 0;
  // Puts the window on screen while the run goes on.
  virtual void ShowModeless() = 0;
  // Appends a line to the log.
  virtual void AddLogLine(const std::string& text) = 0;
  // Brings the newest log line into view without highlighting it.
  virtual void ListDown() = 0;
  // The captions of the two stamp labels.
  virtual void ShowStamps(const std::string& server, const std::string& local) = 0;
  // The listing of the working directory being looked at.
  virtual void ShowListing(const std::vector<std::string>& names) = 0;
  // The hidden status label: the file being deleted, at the end "ok".
  virtual void SetStatus(const std::string& text) = 0;
  // Intervals of the auto-close and the progress timer, in milliseconds.
  virtual void StartTimers(int closeIntervalMs, int progressIntervalMs) = 0;
};

}  // namespace kavelin
