// The floor of a start that does the work: the update run written out by
// hand (floor_run.h) on the kavelin.ini beside this program, on a thread
// started before Qt, as the program starts its run; meanwhile the baseline's
// window is built and shown (painted while the run still waits) and its font
// loaded, and "ok." comes once the run is done. The server files are taken
// side by side, or with --one-after-another one after another (faster on a
// local disk).
#include <atomic>
#include <filesystem>
#include <thread>

#include "baseline_window.h"
#include "floor_run.h"

int main(int argc, char** argv) {
  const std::string ini = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/kavelin.ini";
  const FloorOrder order = argc > 1 && std::string(argv[1]) == "--one-after-another" ? FloorOrder::kOneAfterAnother
                                                                                     : FloorOrder::kSideBySide;
  bool done = false;
  std::atomic<bool> finished{false};
  std::thread run([&] {
    done = FloorUpdateRun(ini, order);
    finished = true;
  });
  QApplication app(argc, argv);
  OkWindow window;
  if (!finished) {
    window.Show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // While the run still waits, as the program loads its font for the
    // lines it shows meanwhile.
    window.LoadFont();
  }
  run.join();
  if (!done) {
    std::cerr << "qt_floor: a call of the update run failed\n";
    return 1;
  }
  return window.ShowOk();
}
