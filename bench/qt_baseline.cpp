// The least a Qt program of this kind does: one window with a list box,
// shown, one line printed.
//
// qt_baseline [SOURCE TARGET]: given two paths it also replaces TARGET by a
// copy of SOURCE before it prints, making the file-system calls a crash-safe
// replacement needs in straight-line code: the floor of a start that writes.
#include <QApplication>
#include <QListWidget>
#include <iostream>

#include "floor_copy.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 1 && argc != 3) {
    std::cerr << "usage: qt_baseline [SOURCE TARGET]\n";
    return 2;
  }
  QWidget window;
  window.resize(419, 182);
  QListWidget list(&window);
  list.setGeometry(8, 12, 285, 121);
  list.addItem(QStringLiteral("ok."));
  window.show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (argc == 3 && !FloorReplaceWithCopy(argv[1], argv[2])) return 1;
  std::cout << "ok." << std::endl;
  return 0;
}
