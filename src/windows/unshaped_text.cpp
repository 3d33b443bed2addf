/*
 * Changes only the style strategy of the application's default font.
 */
#include "windows/unshaped_text.h"

#include <QApplication>
#include <QFont>

void PreferUnshapedText() {
  QFont font = QApplication::font();
  font.setStyleStrategy(QFont::PreferNoShaping);
  QApplication::setFont(font);
}
