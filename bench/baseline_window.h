#pragma once

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QTimer>
#include <iostream>

// The least a Qt program of this kind shows: one window with a list box
// that holds the line "ok.", shown, the line printed once the events of the
// showing are through; then the window stays, as the program's does, until
// it is closed (the benchmark ends it once the frame with "ok." is on the
// screen: on a real X server that comes with the server's answer, after the
// print). A floor with work to wait for shows the window first (Show) and
// adds the line when the work is done.
class OkWindow {
 public:
  OkWindow() : list_(&window_) {
    window_.resize(419, 182);
    list_.setGeometry(8, 12, 285, 121);
  }
  void Show() { window_.show(); }
  // The list's font loaded and its glyphs for the line laid out, as a
  // program that paints its log while it waits has them by its end.
  void LoadFont() { (void)QFontMetrics(list_.font()).boundingRect(QStringLiteral("ok.")); }
  int ShowOk() {
    list_.addItem(QStringLiteral("ok."));
    window_.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::cout << "ok." << std::endl;
    QTimer::singleShot(1700, &window_, &QWidget::close);
    return QCoreApplication::exec();
  }

 private:
  QWidget window_;
  QListWidget list_;
};
