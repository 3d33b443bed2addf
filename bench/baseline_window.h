#pragma once

#include <QApplication>
#include <QListWidget>
#include <iostream>

// The least a Qt program of this kind shows: one window with a list box that
// holds the line "ok.", shown and painted; then the line printed.
inline void ShowOkWindow() {
  QWidget window;
  window.resize(419, 182);
  QListWidget list(&window);
  list.setGeometry(8, 12, 285, 121);
  list.addItem(QStringLiteral("ok."));
  window.show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  std::cout << "ok." << std::endl;
}
