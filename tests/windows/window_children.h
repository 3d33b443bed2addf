#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <QString>
#include <stdexcept>

#include "windows/frm_about.h"

// A control of a window, found by its object name; a missing one fails the
// test that asked for it.
template <typename T>
T& Child(const QObject& window, const char* name) {
  T* child = window.findChild<T*>(QString::fromLatin1(name));
  if (!child) {
    ADD_FAILURE() << "no control " << name;
    throw std::runtime_error(name);
  }
  return *child;
}

// The info window while it is open: a window of its own, without a parent.
inline frmAbout* OpenInfoWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* about = qobject_cast<frmAbout*>(window)) return about;
  }
  return nullptr;
}

inline int OpenInfoWindows() {
  int count = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) count += qobject_cast<frmAbout*>(window) != nullptr;
  return count;
}
