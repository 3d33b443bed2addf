#pragma once

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QTimer>
#include <iostream>

// The least a Qt program of this kind shows: one window with a list box
// that holds the lines of a typical start (the program's own on the demo
// folder, "ok." last), shown, "ok." printed first, as the program prints its
// lines before its window exists; then the window stays, as the program's
// does, until it is closed (the benchmark ends it once the frame with "ok."
// is on the screen). A floor with work to wait for shows the window first,
// with the lines before "ok." (Show), as the program shows its lines while
// its run goes on, and adds "ok." when the work is done.
class OkWindow {
 public:
  OkWindow() : list_(&window_) {
    window_.resize(419, 182);
    list_.setGeometry(8, 12, 285, 121);
  }
  // The window with the lines that come before "ok.", as the program shows
  // its lines while its run goes on.
  void Show() {
    AddLines();
    window_.show();
  }
  // The list's font loaded and its glyphs for the line laid out, as a
  // program that paints its log while it waits has them by its end.
  void LoadFont() { (void)QFontMetrics(list_.font()).boundingRect(QStringLiteral("ok.")); }
  int ShowOk() {
    AddLines();
    list_.addItem(QStringLiteral("ok."));
    std::cout << "ok." << std::endl;
    window_.show();
    QTimer::singleShot(1700, &window_, &QWidget::close);
    return QCoreApplication::exec();
  }

 private:
  void AddLines() {
    if (list_.count() > 0) return;
    for (const char* line :
         {"config.sup schreiben...", "config.pro:", "20261201100000  20261115093012", "config.pro wird aktualisiert...",
          "config.pro (3d\\home):", "20261003081542  20261003081542"}) {
      list_.addItem(QString::fromUtf8(line));
    }
  }

  QWidget window_;
  QListWidget list_;
};
