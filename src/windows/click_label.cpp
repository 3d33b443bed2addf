#include "windows/click_label.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

#include "windows/click_label_accessible.h"

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Screen readers meet a button, not a text.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&ClickLabelAccessible::Create);
    return true;
  }();
  (void)factoryInstalled;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: emit clicked(); return;
    default: QLabel::keyPressEvent(event);
  }
}

// Keyboard users see where the focus is: the caption is underlined meanwhile
// (a caption that is underlined anyway, as a link's, stays so).
void ClickLabel::focusInEvent(QFocusEvent* event) {
  if (!font().underline()) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    underlinedForFocus_ = true;
  }
  QLabel::focusInEvent(event);
}

void ClickLabel::focusOutEvent(QFocusEvent* event) {
  if (underlinedForFocus_) {
    QFont plain = font();
    plain.setUnderline(false);
    setFont(plain);
    underlinedForFocus_ = false;
  }
  QLabel::focusOutEvent(event);
}
