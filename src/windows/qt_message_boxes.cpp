#include "windows/qt_message_boxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

int QtMessageBoxes::MsgBox(const std::string& prompt, int style) {
  QMessageBox box(parent_);
  // A login script that waits for the program must not wait for a click.
  bool timedOut = false;
  QTimer closer;
  closer.setSingleShot(true);
  QObject::connect(&closer, &QTimer::timeout, &box, [&] {
    timedOut = true;
    box.done(0);
  });
  if (closeAfterSeconds_ >= 0) closer.start(closeAfterSeconds_ * 1000);
  box.setWindowTitle(QString::fromUtf8(kMessageBoxCaption));
  box.setText(QString::fromUtf8(prompt));
  if (style == kavelin::kStyleYesNo) {
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    if (timedOut) return kavelin::kAnswerTimedOut;
    return box.clickedButton() == yes ? kavelin::kAnswerYes : kavelin::kAnswerNo;
  }
  box.setIcon(style == kavelin::kStyleExclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  return timedOut ? kavelin::kAnswerTimedOut : kavelin::kAnswerOk;
}
