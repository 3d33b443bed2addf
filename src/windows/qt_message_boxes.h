#pragma once

#include <QPointer>
#include <QWidget>

#include "run/message_boxes.h"

// Message boxes as QMessageBox, with the program's caption and German buttons.
class QtMessageBoxes : public kavelin::MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* parent) : parent_(parent) {}
  // With --trouble-close=: each box closes itself after `seconds` with the
  // answer of nobody at the screen (kAnswerTimedOut); -1 for never.
  void SetCloseAfter(int seconds) { closeAfterSeconds_ = seconds; }
  int MsgBox(const std::string& prompt, int style) override;

 private:
  QPointer<QWidget> parent_;
  int closeAfterSeconds_ = -1;
};

// The caption of every message box.
inline constexpr char kMessageBoxCaption[] = "Pro-E config-Kavelin";
