#pragma once

#include <QElapsedTimer>
#include <QListWidgetItem>
#include <QPointer>
#include <QStringListModel>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "run/run_status.h"
#include "run/run_window.h"
#include "windows/frm_about.h"
#include "windows/qt_message_boxes.h"
#include "windows/started_run.h"

namespace Ui {
class Form1;
}

// The main window: the log of the update run, the progress bar, INFO, STOP
// and EXIT. Its controls, its timers (Timer1, Timer2) and the hidden file list
// (File1) carry their object names.
class Form1 : public RunWindowWidget {
  Q_OBJECT

 public:
  // Shows `run`, which the window must not outlive; `boxes` are the window's
  // own QMessageBoxes when null.
  explicit Form1(StartedRun& run, kavelin::MessageBoxes* boxes = nullptr, QWidget* parent = nullptr);
  ~Form1() override;

  // The update run shows itself in this window from now on; the run's own
  // first steps show it. The run works on a thread of its own while the
  // window paints and answers clicks in the program's one event loop.
  void Load();
  // The run's end has reached the window. Decided on the window's thread
  // only, as is RunAbandoned: whichever of the two comes first holds.
  bool RunEnded() const { return runEnded_; }
  // The window was closed while the run was still working; the run is left
  // to itself and the program ends without waiting for it (runAbandoned()).
  bool RunAbandoned() const { return abandoned_; }
  // The program's exit status: the run's once it has ended; a run left to
  // itself counts as one that did not end well.
  kavelin::RunStatus Status();
  // A window whose run told of trouble stays open at its end, for the user
  // to read why; with `seconds` >= 0 it closes itself that long after the
  // run's end (--trouble-close=, for starts that someone waits for), and
  // each of its message boxes closes itself as long after it came.
  void SetTroubleClose(int seconds);

  // RunWindowWidget
  kavelin::MessageBoxes& Boxes() override { return boxes_; }
  void SetProgressWidth(float twips) override;
  void ShowModeless() override;
  void AddLogLine(const std::string& text) override;
  void AddTroubleLine(const std::string& text) override;
  void ShowWaiting(const std::string& share) override;
  void ListDown() override;
  void ShowStamps(const std::string& server, const std::string& local) override;
  void ShowListing(const std::vector<std::string>& names) override;
  void SetStatus(const std::string& text) override;
  void StartTimers(int closeIntervalMs, int progressIntervalMs) override;

 signals:
  // Closed before the run's end: the program is to end now.
  void runAbandoned();

 public slots:
  void Label8_Click();  // INFO
  void Label7_Click();  // STOP
  void Label6_Click();  // EXIT
  void Timer1_Timer();  // auto-close
  void Timer2_Timer();  // progress bar

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BringLogDown();
  // The line as an item of the log; the whole of it as its tooltip when
  // it is too wide for the log and shown shortened.
  QListWidgetItem* AddItem(const std::string& text);
  // At the run's end: the first line of trouble in view, the status area
  // saying so, and the window left open.
  void ShowTrouble();
  void WaitTick();

  std::unique_ptr<Ui::Form1> ui_;
  std::unique_ptr<QtMessageBoxes> ownBoxes_;
  kavelin::MessageBoxes& boxes_;
  StartedRun& run_;
  QTimer* timer1_;
  QTimer* timer2_;
  float label5Width_ = 0;  // the bar's width in twips, as the timer computes it
  bool logDownPending_ = false;
  bool stopped_ = false;  // STOP was pressed
  QPointer<frmAbout> about_;
  QListWidgetItem* firstTrouble_ = nullptr;
  QTimer* troubleClose_;  // closes a window with trouble, with --trouble-close=
  int troubleCloseSeconds_ = -1;
  QTimer* waitTicker_;  // counts the seconds of a wait on a share
  QElapsedTimer waitingSince_;
  QString waitingFor_;
  bool loaded_ = false;
  bool runEnded_ = false;
  bool abandoned_ = false;
  // Never shown, so a list without a view: a hidden list widget would cost
  // the start its construction and a directory of 50,000 files as many items.
  QStringListModel* file1_;
};
