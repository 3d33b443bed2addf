#include "windows/form1.h"

#include <QCloseEvent>

#include "ui_form1.h"
#include "windows/fitted_captions.h"
#include "windows/pictures.h"
#include "windows/qt_message_boxes.h"
#include "windows/twips.h"

namespace {

// The bar stops growing once it is wider than this, in twips.
constexpr float kProgressLimit = 4270;
constexpr float kProgressStep = 53;
// Lines of trouble in amber: of the yellow family, which reads best on the
// black log (contrast about 12 to 1), and unlike the green of the others.
constexpr QRgb kTroubleColour = 0xFFC000;
// A wait on a share is told once it has lasted this long.
constexpr int kWaitToldAfterMs = 1000;

}  // namespace

Form1::Form1(StartedRun& run, kavelin::MessageBoxes* boxes, QWidget* parent)
    : RunWindowWidget(parent),
      ui_(std::make_unique<Ui::Form1>()),
      ownBoxes_(boxes ? nullptr : std::make_unique<QtMessageBoxes>(this)),
      boxes_(boxes ? *boxes : *ownBoxes_),
      run_(run),
      timer1_(new QTimer(this)),
      timer2_(new QTimer(this)),
      troubleClose_(new QTimer(this)),
      waitTicker_(new QTimer(this)),
      file1_(new QStringListModel(this)) {
  ui_->setupUi(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer2_->setObjectName(QStringLiteral("Timer2"));
  file1_->setObjectName(QStringLiteral("File1"));
  setWindowIcon(ProgramIcon());
  ShowPicture(*ui_->Image1, "main");
  FitCaptions(*this);
  label5Width_ = static_cast<float>(ui_->Label5->width() * kTwipsPerPixel);
  connect(ui_->Label8, &ClickLabel::clicked, this, &Form1::Label8_Click);
  connect(ui_->Label7, &ClickLabel::clicked, this, &Form1::Label7_Click);
  connect(ui_->Label6, &ClickLabel::clicked, this, &Form1::Label6_Click);
  connect(timer1_, &QTimer::timeout, this, &Form1::Timer1_Timer);
  connect(timer2_, &QTimer::timeout, this, &Form1::Timer2_Timer);
  troubleClose_->setSingleShot(true);
  connect(troubleClose_, &QTimer::timeout, this, &QWidget::close);
  connect(waitTicker_, &QTimer::timeout, this, &Form1::WaitTick);
}

// What the run still posts is dropped; a box it still asks counts as
// unanswered.
Form1::~Form1() { run_.Detach(); }

void Form1::Load() {
  if (loaded_) return;
  loaded_ = true;
  run_.Attach(*this, [this] {
    if (abandoned_) return;
    runEnded_ = true;
    if (firstTrouble_) ShowTrouble();
  });
}

void Form1::SetTroubleClose(int seconds) {
  troubleCloseSeconds_ = seconds;
  if (ownBoxes_) ownBoxes_->SetCloseAfter(seconds);
}

kavelin::RunStatus Form1::Status() {
  if (abandoned_ || !runEnded_) return kavelin::RunStatus::kDoneWithTrouble;
  return run_.Status();
}

void Form1::SetProgressWidth(float twips) {
  label5Width_ = twips;
  ui_->Label5->resize(TwipsToPixels(twips), ui_->Label5->height());
}

void Form1::ShowModeless() { show(); }

QListWidgetItem* Form1::AddItem(const std::string& text) {
  auto* item = new QListWidgetItem(QString::fromStdString(text), ui_->List1);
  const QListWidget& list = *ui_->List1;
  // A long path is shortened in its middle, where the log's width ends; the
  // whole line is in the tooltip, on standard output and in the log file.
  if (list.fontMetrics().horizontalAdvance(item->text()) > list.viewport()->width() - 2 * list.spacing() - 4) {
    item->setToolTip(item->text());
  }
  return item;
}

void Form1::AddLogLine(const std::string& text) { AddItem(text); }

void Form1::AddTroubleLine(const std::string& text) {
  QListWidgetItem* item = AddItem(text);
  item->setForeground(QColor(kTroubleColour));
  // Told as such to a screen reader, which does not see the colour.
  item->setData(Qt::AccessibleTextRole, QStringLiteral("Fehler: ") + item->text());
  if (!firstTrouble_) firstTrouble_ = item;
}

void Form1::ShowWaiting(const std::string& share) {
  waitingFor_ = QString::fromStdString(share);
  if (waitingFor_.isEmpty()) {
    waitTicker_->stop();
    // The answers have come; what the status area says of trouble stays.
    if (!runEnded_) ui_->StatusLine->hide();
    return;
  }
  waitingSince_.start();
  waitTicker_->start(250);
}

void Form1::WaitTick() {
  const qint64 waited = waitingSince_.elapsed();
  if (waited < kWaitToldAfterMs) return;
  // The seconds always in sight; a long share's name shortened in its middle.
  QLabel& line = *ui_->StatusLine;
  const QString head = QStringLiteral("Warte auf "), tail = QStringLiteral(" … %1 s").arg(waited / 1000);
  const int room = line.width() - line.fontMetrics().horizontalAdvance(head + tail) - 2;
  line.setText(head + line.fontMetrics().elidedText(waitingFor_, Qt::ElideMiddle, room) + tail);
  line.setToolTip(waitingFor_);
  line.show();
}

void Form1::ShowTrouble() {
  // The bar still fills, under the status area's words.
  ui_->Label5->setText(QString());
  QPalette palette = ui_->StatusLine->palette();
  palette.setColor(QPalette::WindowText, QColor(kTroubleColour));
  ui_->StatusLine->setPalette(palette);
  ui_->StatusLine->setText(QStringLiteral("Fehler – siehe Protokoll"));
  ui_->StatusLine->show();
  ui_->List1->scrollToItem(firstTrouble_, QAbstractItemView::EnsureVisible);
  if (troubleCloseSeconds_ >= 0 && !stopped_) troubleClose_->start(troubleCloseSeconds_ * 1000);
}

void Form1::ListDown() {
  // Done once the event loop runs, before the window paints again: a start
  // appends several lines and asks several times while nothing is painted,
  // and each time Qt would lay out the whole list anew.
  if (logDownPending_) return;
  logDownPending_ = true;
  QMetaObject::invokeMethod(this, &Form1::BringLogDown, Qt::QueuedConnection);
}

void Form1::BringLogDown() {
  logDownPending_ = false;
  const int count = ui_->List1->count();
  if (count == 0) return;
  // The newest line becomes the current one and comes into view, without the
  // passing highlight: selecting it and clearing the selection again ends the
  // same way but makes Qt work out the selection's screen area twice.
  ui_->List1->setCurrentRow(count - 1, QItemSelectionModel::NoUpdate);
  ui_->List1->scrollToItem(ui_->List1->item(count - 1));
  // Once the run has ended, the first line of trouble stays in view.
  if (runEnded_ && firstTrouble_) ui_->List1->scrollToItem(firstTrouble_, QAbstractItemView::EnsureVisible);
}

void Form1::ShowStamps(const std::string& server, const std::string& local) {
  ui_->Label2->setText(QString::fromStdString(server));
  ui_->Label3->setText(QString::fromStdString(local));
}

void Form1::ShowListing(const std::vector<std::string>& names) {
  QStringList items;
  items.reserve(static_cast<qsizetype>(names.size()));
  for (const std::string& name : names) items.append(QString::fromStdString(name));
  file1_->setStringList(items);
}

void Form1::SetStatus(const std::string& text) { ui_->Label4->setText(QString::fromStdString(text)); }

void Form1::StartTimers(int closeIntervalMs, int progressIntervalMs) {
  // STOP pressed while the run was still working keeps the window open too.
  if (stopped_) return;
  timer1_->start(closeIntervalMs);
  timer2_->start(progressIntervalMs);
}

void Form1::Label8_Click() {
  if (!about_) about_ = new frmAbout();
  about_->show();
  about_->raise();
  about_->activateWindow();
}

void Form1::Label7_Click() {
  stopped_ = true;
  timer1_->stop();
  timer2_->stop();
  troubleClose_->stop();
}

void Form1::Label6_Click() { close(); }

void Form1::Timer1_Timer() {
  // A run that told of trouble leaves its window open.
  if (ui_->Label4->text() == QLatin1String("ok") && !firstTrouble_) close();
}

void Form1::Timer2_Timer() {
  if (label5Width_ > kProgressLimit) timer2_->stop();
  SetProgressWidth(label5Width_ + kProgressStep);
}

void Form1::closeEvent(QCloseEvent* event) {
  // A closed window does no more work; only the info window may live on.
  timer1_->stop();
  timer2_->stop();
  troubleClose_->stop();
  waitTicker_->stop();
  if (loaded_ && !runEnded_ && !abandoned_) {
    // Closed while the run waits (on a share that does not answer): the
    // program ends now. A copy in progress never reaches its target.
    abandoned_ = true;
    run_.Abandon();
    emit runAbandoned();
  }
  QWidget::closeEvent(event);
}
