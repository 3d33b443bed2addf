// The least a Qt program of this kind does: one window with a list box,
// shown, one line printed.
#include <QApplication>
#include <QListWidget>
#include <iostream>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(419, 182);
  QListWidget list(&window);
  list.setGeometry(8, 12, 285, 121);
  list.addItem(QStringLiteral("ok."));
  window.show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  std::cout << "ok." << std::endl;
  return 0;
}
