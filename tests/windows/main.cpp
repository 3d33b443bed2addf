#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

#include "windows/unshaped_text.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  PreferUnshapedText();  // as the program draws
  // The tests close windows at will; the application must not quit under them.
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
