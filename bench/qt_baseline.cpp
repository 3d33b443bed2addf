// The least a Qt program of this kind does: one window with a list box,
// shown, one line printed.
#include "baseline_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ShowOkWindow();
  return 0;
}
