#include "copy/copy_faults.h"

#include <atomic>
#include <mutex>

namespace kavelin {
namespace {

struct Faults {
  std::mutex mutex;
  CopyFaults faults;
  std::atomic<bool> any{false};
};

Faults& TestFaults() {
  static Faults* faults = new Faults;  // never destroyed: a copy left behind may still ask
  return *faults;
}

}  // namespace

void SetCopyFaults(CopyFaults faults) {
  Faults& all = TestFaults();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.any = static_cast<bool>(faults);
  all.faults = std::move(faults);
}

CopyFault CopyFaultAt(CopyStep step, const std::string& path) {
  Faults& all = TestFaults();
  if (!all.any) return {};
  // Copied out, so that a fault that waits (a share that stops answering)
  // holds up no other copy's question.
  CopyFaults faults;
  {
    std::lock_guard<std::mutex> lock(all.mutex);
    faults = all.faults;
  }
  return faults ? faults(step, path) : CopyFault{};
}

}  // namespace kavelin
