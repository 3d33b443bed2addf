// The floor of a windowless start: the update run written out by hand
// (floor_run.h) on the kavelin.ini beside this program, the server files one
// after another (the faster order on a local disk), then the lines a typical
// start prints; no Qt.
#include <filesystem>
#include <iostream>

#include "floor_run.h"

int main() {
  const std::string ini = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/kavelin.ini";
  if (!FloorUpdateRun(ini, FloorOrder::kOneAfterAnother)) {
    std::cerr << "console_floor: a call of the update run failed\n";
    return 1;
  }
  std::cout << "config.sup schreiben...\nconfig.pro:\n20261201100000  20261115093012\n"
               "config.pro wird aktualisiert...\nconfig.pro (3d\\home):\n20261003081542  20261003081542\nok."
            << std::endl;
  return 0;
}
