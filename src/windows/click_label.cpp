#include "windows/click_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::StrongFocus); }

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
    case Qt::Key_Space:
      emit clicked();
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

// Keyboard users see where the focus is: the caption is underlined meanwhile
// (a caption that is underlined anyway, as a link's, stays so).
//
// QLabel's own focus handling is passed over on purpose: on focus it builds a
// rich-text document for selecting text, which a button's caption never
// needs, and then paints the caption through it. The main window's first
// button gets the focus as the window appears, so that cost fell on every
// start.
void ClickLabel::focusInEvent(QFocusEvent* event) {
  if (!font().underline()) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    underlinedForFocus_ = true;
  }
  QFrame::focusInEvent(event);
}

void ClickLabel::focusOutEvent(QFocusEvent* event) {
  if (underlinedForFocus_) {
    QFont plain = font();
    plain.setUnderline(false);
    setFont(plain);
    underlinedForFocus_ = false;
  }
  QFrame::focusOutEvent(event);
}
