#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace kavelin {

// The lines of trouble of one start, for whoever tells of the start once it
// has ended (the Windows event log). The run adds to it on its thread.
class TroubleRecord {
 public:
  void Add(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
  }
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace kavelin
