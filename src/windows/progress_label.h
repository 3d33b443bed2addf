#pragma once

#include <QLabel>

// The progress bar: a label whose width grows. At its start it is one pixel
// wide, too narrow to show a dot of its caption, and it paints only its
// background then: laying out and rendering the caption's letters would
// only hold up the window's first paint.
class ProgressLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ProgressLabel(QWidget* parent = nullptr) : QLabel(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};
