#include <signal.h>

#include <thread>

#include "platform/abort_signals.h"

namespace kavelin {

void WatchAbortSignals(std::function<void(const std::string& signal)> ended) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
  // Threads started later inherit the mask: only the watcher takes them.
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  std::thread([set, ended = std::move(ended)] {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) return;
    ended(signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP");
  }).detach();
}

}  // namespace kavelin
