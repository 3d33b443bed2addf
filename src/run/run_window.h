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
  // Appends a line that tells of trouble (something failed, is missing, or
  // did not answer): the window lets it stand out, and the run's end does
  // not close a window that showed one.
  virtual void AddTroubleLine(const std::string& text) = 0;
  // From now on the run waits for the share `share` (a server's share or a
  // drive, as the user knows it); "" once the answers have come. The window
  // may say so while it lasts.
  virtual void ShowWaiting(const std::string& share) = 0;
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
