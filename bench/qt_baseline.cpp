// The start-up baseline: the least a Qt program of this kind shows, its one
// frame already with "ok.", the line added before the window is shown.
#include "baseline_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  OkWindow window;
  return window.ShowOk();
}
