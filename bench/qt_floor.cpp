// The floor of a start that does the work: the update run written out by
// hand (floor_run.h) on the kavelin.ini beside this program, then the
// baseline's window.
#include "baseline_window.h"
#include "floor_run.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!FloorUpdateRun(QCoreApplication::applicationDirPath().toStdString() + "/kavelin.ini")) {
    std::cerr << "qt_floor: a call of the update run failed\n";
    return 1;
  }
  ShowOkWindow();
  return 0;
}
