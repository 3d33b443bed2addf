#pragma once

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <iostream>

// The least a Qt program of this kind shows: one window with a list box,
// shown once it is built (painted at the next turn of the events); then the
// line "ok." in the list box, printed once the events are through; then the
// window stays, as the program's does, until it is closed (the benchmark
// ends it once the frame with "ok." is on the screen: on a real X server
// that comes with the server's answer, after the print).
class OkWindow {
 public:
  OkWindow() : list_(&window_) {
    window_.resize(419, 182);
    list_.setGeometry(8, 12, 285, 121);
    window_.show();
  }
  int ShowOk() {
    list_.addItem(QStringLiteral("ok."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::cout << "ok." << std::endl;
    QTimer::singleShot(1700, &window_, &QWidget::close);
    return QCoreApplication::exec();
  }

 private:
  QWidget window_;
  QListWidget list_;
};
