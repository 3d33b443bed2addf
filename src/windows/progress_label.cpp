#include "windows/progress_label.h"

void ProgressLabel::paintEvent(QPaintEvent* event) {
  if (width() > 1) QLabel::paintEvent(event);
}
