#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QStringListModel>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "run/run_context.h"
#include "run/run_status.h"
#include "run/run_window.h"
#include "windows/frm_about.h"
#include "windows/started_run.h"

namespace Ui {
class Form1;
}

// What the main window works with; tests hand in their own.
struct Form1Setup {
  kavelin::FileSystem& fs;
  kavelin::MessageBoxes* boxes = nullptr;  // the window's own QMessageBoxes when null
  std::string applicationDirectory;
  kavelin::FallbackDirectories fallbacks;
  kavelin::Transcript* transcript = nullptr;  // standard output and the log file
  StartedRun* run = nullptr;                  // started before the window; Load starts one when null
};

// The main window: the log of the update run, the progress bar, INFO, STOP and EXIT.
class Form1 : public QWidget, public kavelin::RunWindow {
  Q_OBJECT

 public:
  explicit Form1(const Form1Setup& setup, QWidget* parent = nullptr);
  ~Form1() override;

  // The update run; shows the window first. The run works on a thread of its
  // own while the window paints and answers clicks (it may have started
  // before the window, Form1Setup::run); Load returns when it has ended, or
  // at once when the window is closed meanwhile (RunAbandoned). Its status
  // is the program's exit status.
  kavelin::RunStatus Load();
  // The window was closed while the run was still working; the run is left
  // to itself and the program ends without waiting for it.
  bool RunAbandoned() const;

  // kavelin::RunWindow
  void SetProgressWidth(float twips) override;
  void ShowModeless() override;
  void AddLogLine(const std::string& text) override;
  void ListDown() override;
  void ShowStamps(const std::string& server, const std::string& local) override;
  void ShowListing(const std::vector<std::string>& names) override;
  void SetStatus(const std::string& text) override;
  void StartTimers(int closeIntervalMs, int progressIntervalMs) override;

  // Width of the progress bar in twips, as the timer computes it.
  float ProgressWidth() const { return label5Width_; }
  QTimer& Timer1() { return timer1_; }
  QTimer& Timer2() { return timer2_; }
  // The info window while it is open.
  frmAbout* AboutWindow() const { return about_; }
  Ui::Form1& Controls() { return *ui_; }
  // The hidden file list box: the plain files of the directory last listed.
  const QStringListModel& File1() const { return file1_; }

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

  std::unique_ptr<Ui::Form1> ui_;
  std::unique_ptr<kavelin::MessageBoxes> ownBoxes_;
  kavelin::FileSystem& fs_;
  kavelin::MessageBoxes& boxes_;
  std::string applicationDirectory_;
  kavelin::FallbackDirectories fallbacks_;
  kavelin::Transcript* transcript_;
  QTimer timer1_;
  QTimer timer2_;
  float label5Width_ = 0;
  bool logDownPending_ = false;
  bool stopped_ = false;  // STOP was pressed
  QPointer<frmAbout> about_;
  std::unique_ptr<StartedRun> ownRun_;
  StartedRun* run_;                // once Load has been called, or handed in
  QEventLoop* runLoop_ = nullptr;  // while the run works
  // Never shown, so a list without a view: a hidden list widget would cost
  // the start its construction and a directory of 50,000 files as many items.
  QStringListModel file1_;
};
