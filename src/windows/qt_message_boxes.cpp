#include "windows/qt_message_boxes.h"

#include <QMessageBox>
#include <QPushButton>

int QtMessageBoxes::MsgBox(const std::string& prompt, int style) {
  QMessageBox box(parent_);
  box.setWindowTitle(QString::fromUtf8(kMessageBoxCaption));
  box.setText(QString::fromUtf8(prompt));
  if (style == kavelin::kStyleYesNo) {
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? kavelin::kAnswerYes : kavelin::kAnswerNo;
  }
  box.setIcon(style == kavelin::kStyleExclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  return kavelin::kAnswerOk;
}
