#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

#include "run/message_boxes.h"

// Message boxes as QMessageBox, with the program's caption and German buttons.
// `beforeShowing` runs before each box waits for the user.
class QtMessageBoxes : public kavelin::MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* parent, std::function<void()> beforeShowing = {})
      : parent_(parent), beforeShowing_(std::move(beforeShowing)) {}
  int MsgBox(const std::string& prompt, int style) override;

 private:
  QPointer<QWidget> parent_;
  std::function<void()> beforeShowing_;
};

// The caption of every message box.
inline constexpr char kMessageBoxCaption[] = "Pro-E config-Kavelin";
