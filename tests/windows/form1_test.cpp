#include "windows/form1.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "support/recording_window.h"
#include "support/run_fixture.h"
#include "ui_form1.h"
#include "windows/click_label.h"
#include "windows/frm_about.h"
#include "windows/progress_label.h"

namespace {

using kavelin::testing::RunFixture;

class Form1Test : public RunFixture {
 protected:
  void SetUp() override { LayTypicalTree(); }
  void TearDown() override {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (qobject_cast<frmAbout*>(window)) delete window;
    }
  }
  std::unique_ptr<Form1> MakeForm() {
    return std::make_unique<Form1>(
        Form1Setup{fs, &boxes, tree.Path("app"), {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}, nullptr});
  }
  static QStringList Items(QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
    return items;
  }
};

TEST_F(Form1Test, RunFillsTheLogAndTheWindowClosesItselfAfterwards) {
  auto form = MakeForm();
  ASSERT_EQ(form->Load(), kavelin::RunStatus::kDone);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Items(form->Controls().List1),
            (QStringList{"config.sup schreiben...", "config.pro:", "20261201100000  20261115093012",
                         "config.pro wird aktualisiert...", "config.pro (3d\\home):", "20261003081542  20261003081542",
                         "ok."}));
  QListWidget* list = form->Controls().List1;
  // The newest line is in view by the time the window paints.
  EXPECT_TRUE(QTest::qWaitFor([&] { return list->currentRow() == list->count() - 1; }, 1000));
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(form->Controls().Label2->text(), "20261003081542");
  // The file list box keeps the last listing, the trail directory's.
  EXPECT_EQ(form->File1().stringList(), QStringList{"trail.txt.1"});
  EXPECT_EQ(form->Timer1().interval(), 1700);
  EXPECT_EQ(form->Timer2().interval(), 15);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000));
  // The bar was full before the window closed.
  EXPECT_FALSE(form->Timer2().isActive());
  EXPECT_FLOAT_EQ(form->ProgressWidth(), 10 + 82 * 53);
}

TEST_F(Form1Test, ListDownBringsTheNewestLineIntoViewUnselected) {
  auto form = MakeForm();
  form->show();
  QListWidget* list = form->Controls().List1;
  for (int i = 0; i < 40; ++i) {
    form->AddLogLine("Zeile " + std::to_string(i));
    form->ListDown();
  }
  QApplication::processEvents();
  const QRect view = list->viewport()->rect();
  EXPECT_TRUE(view.contains(list->visualItemRect(list->item(39))));
  EXPECT_FALSE(view.intersects(list->visualItemRect(list->item(0))));
  EXPECT_EQ(list->currentRow(), 39);
  EXPECT_TRUE(list->selectedItems().isEmpty());
}

TEST_F(Form1Test, ProgressBarStopsOnTheEightySecondTick) {
  auto form = MakeForm();
  form->SetProgressWidth(10);
  form->StartTimers(100000, 100000);  // the test ticks by hand
  for (int tick = 1; tick <= 81; ++tick) form->Timer2_Timer();
  EXPECT_TRUE(form->Timer2().isActive());
  EXPECT_FLOAT_EQ(form->ProgressWidth(), 10 + 81 * 53);
  form->Timer2_Timer();
  EXPECT_FALSE(form->Timer2().isActive());
  EXPECT_FLOAT_EQ(form->ProgressWidth(), 4356);
  EXPECT_EQ(form->Controls().Label5->width(), 290);  // 4356 twips at 15 a pixel
}

TEST_F(Form1Test, AutoCloseOnlyOnOk) {
  auto form = MakeForm();
  form->show();
  for (const char* status : {"Label4", "ok ", "OK", "/tmp/plot/a.plt"}) {
    form->SetStatus(status);
    form->Timer1_Timer();
    EXPECT_TRUE(form->isVisible()) << status;
  }
  form->SetStatus("ok");
  form->Timer1_Timer();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(Form1Test, StopKeepsTheWindowOpenAndExitClosesIt) {
  auto form = MakeForm();
  ASSERT_EQ(form->Load(), kavelin::RunStatus::kDone);
  QTest::mouseClick(form->Controls().Label7, Qt::LeftButton);
  EXPECT_FALSE(form->Timer1().isActive());
  EXPECT_FALSE(form->Timer2().isActive());
  EXPECT_TRUE(form->isVisible());
  QTest::mouseClick(form->Controls().Label6, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
}

// A line wider than the list, as an error line with a long path, can be read
// whole: the list scrolls sideways instead of cutting it with "…".
TEST_F(Form1Test, LongLogLineGetsAScrollBarInsteadOfBeingCut) {
  auto form = MakeForm();
  form->show();
  QListWidget* list = form->Controls().List1;
  form->AddLogLine("config.sup schreiben...");
  QApplication::processEvents();
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
  form->AddLogLine(
      "Fehler beim Lesen von \"\\\\server\\cad\\proe\\text\\config.sup\": "
      "Der Netzwerkpfad wurde nicht gefunden.");
  QApplication::processEvents();
  EXPECT_TRUE(list->horizontalScrollBar()->isVisible());
  EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
}

TEST_F(Form1Test, ButtonsAndLogPresentThemselvesToAssistiveTechnology) {
  auto form = MakeForm();
  ASSERT_EQ(form->Load(), kavelin::RunStatus::kDone);
  const std::pair<ClickLabel*, const char*> buttons[] = {
      {form->Controls().Label8, "INFO"}, {form->Controls().Label7, "STOP"}, {form->Controls().Label6, "EXIT"}};
  for (const auto& [label, caption] : buttons) {
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(button, nullptr) << caption;
    EXPECT_EQ(button->role(), QAccessible::Button) << caption;
    EXPECT_EQ(button->text(QAccessible::Name), caption);
    ASSERT_NE(button->actionInterface(), nullptr) << caption;
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  }
  QAccessibleInterface* log = QAccessible::queryAccessibleInterface(form->Controls().List1);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->role(), QAccessible::List);
  EXPECT_EQ(log->childCount(), form->Controls().List1->count());
  // Pressed through the interface, STOP stops the timers as a click does.
  QAccessible::queryAccessibleInterface(form->Controls().Label7)
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(form->Timer1().isActive());
}

TEST_F(Form1Test, ButtonsAnswerTheKeyboard) {
  auto form = MakeForm();
  ASSERT_EQ(form->Load(), kavelin::RunStatus::kDone);
  for (ClickLabel* label : {form->Controls().Label8, form->Controls().Label7, form->Controls().Label6}) {
    EXPECT_EQ(label->focusPolicy(), Qt::StrongFocus);
  }
  QTest::keyClick(form->Controls().Label7, Qt::Key_Space);
  EXPECT_FALSE(form->Timer1().isActive());
  QTest::keyClick(form->Controls().Label8, Qt::Key_Return);
  ASSERT_NE(form->AboutWindow(), nullptr);
  QTest::keyClick(form->Controls().Label6, Qt::Key_Enter);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(Form1Test, InfoOpensOneInfoWindowThatOutlivesTheMainWindow) {
  auto form = MakeForm();
  form->show();
  QTest::mouseClick(form->Controls().Label8, Qt::LeftButton);
  frmAbout* about = form->AboutWindow();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->parentWidget(), nullptr);
  QTest::mouseClick(form->Controls().Label8, Qt::LeftButton);
  EXPECT_EQ(form->AboutWindow(), about);
  int infoWindows = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) infoWindows += qobject_cast<frmAbout*>(window) != nullptr;
  EXPECT_EQ(infoWindows, 1);

  // The program ends when the last of its windows is closed, not before.
  bool runningAfterMainClosed = false;
  QApplication::setQuitOnLastWindowClosed(true);
  QTimer::singleShot(0, form.get(), [&] { form->close(); });
  QTimer::singleShot(100, about, [&] {
    runningAfterMainClosed = true;
    about->close();
  });
  QTimer::singleShot(5000, qApp, [] { QApplication::exit(1); });  // guard
  const int code = QApplication::exec();
  QApplication::setQuitOnLastWindowClosed(false);
  EXPECT_TRUE(runningAfterMainClosed);
  EXPECT_EQ(code, 0);
}

TEST_F(Form1Test, LayoutAndColours) {
  auto form = MakeForm();
  Ui::Form1& ui = form->Controls();
  EXPECT_EQ(form->windowTitle(), "Vexdal Pro/E config Kavelin");
  EXPECT_EQ(form->size(), QSize(419, 182));
  EXPECT_EQ(ui.List1->geometry(), QRect(8, 12, 285, 121));
  EXPECT_EQ(ui.Label8->geometry(), QRect(8, 160, 49, 17));
  EXPECT_EQ(ui.Label7->geometry(), QRect(64, 160, 229, 17));
  EXPECT_EQ(ui.Label6->geometry(), QRect(300, 160, 113, 17));
  EXPECT_EQ(ui.Image1->geometry(), QRect(304, 4, 109, 151));
  EXPECT_FALSE(ui.Image1->pixmap().isNull());
  EXPECT_EQ(ui.Image1->pixmap().size(), QSize(109, 151));
  EXPECT_FALSE(form->windowIcon().isNull());
  EXPECT_FALSE(ui.Frame1->isVisibleTo(form.get()));
  EXPECT_FALSE(ui.Label4->isVisibleTo(form.get()));
  EXPECT_EQ(ui.Frame1->title(), "Zeitattribute:");
  EXPECT_EQ(ui.Label5->text(), "update in progress ...");
  EXPECT_EQ(ui.Label7->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(ui.Label6->cursor().shape(), Qt::PointingHandCursor);

  form->show();
  form->SetProgressWidth(10 + 82 * 53);
  QImage shot = form->grab().toImage();
  auto colour = [&](int x, int y) { return shot.pixelColor(x, y).rgb() & 0xFFFFFF; };
  EXPECT_EQ(colour(150, 70), 0x000000u);   // the empty log
  EXPECT_EQ(colour(290, 148), 0x0000C0u);  // the far end of the full bar
  EXPECT_EQ(colour(10, 162), 0x808080u);   // INFO
  EXPECT_EQ(colour(66, 162), 0x808080u);   // STOP
  EXPECT_EQ(colour(410, 175), 0x808080u);  // EXIT
  EXPECT_EQ(colour(2, 100), 0x000000u);    // the window
  // The log writes green: its first line has green pixels.
  form->AddLogLine("config.sup schreiben...");
  shot = form->grab().toImage();
  int green = 0;
  for (int x = 8; x < 200; ++x) {
    for (int y = 12; y < 30; ++y) {
      QColor c = shot.pixelColor(x, y);
      green += c.green() > 150 && c.red() < 90 && c.blue() < 90;
    }
  }
  EXPECT_GT(green, 10);
  ASSERT_TRUE(QFontMetrics(ui.List1->font()).inFont(QChar('C'))) << "no font on this machine";
}

// Whoever reads standard output has every line so far, the question
// included, before a real message box waits for the user, and its answer
// after it; the window's log gets neither.
TEST_F(Form1Test, TranscriptHasEveryLineBeforeABoxWaitsAndTheAnswerAfterIt) {
  for (int i = 0; i < 101; ++i) tree.Write("work/plot/p" + std::to_string(i) + ".plt", "p");
  kavelin::testing::RecordingTranscript lines;
  Form1 form(
      Form1Setup{fs, nullptr, tree.Path("app"), {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}, &lines});
  std::vector<std::string> seenAtTheQuestion;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seenAtTheQuestion.assign(lines.lines.begin(), lines.lines.begin() + static_cast<long>(lines.flushed));
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == "Nein") button->click();
      }
    }
  });
  answer.start(10);
  ASSERT_EQ(form.Load(), kavelin::RunStatus::kDone);
  const std::string question =
      "Es gibt mehr als 100 temporäre Plotdateien. Sollen die Plotdateien jetzt gelöscht werden !";
  ASSERT_FALSE(seenAtTheQuestion.empty());
  EXPECT_EQ(seenAtTheQuestion.back(), question);
  EXPECT_NE(std::find(seenAtTheQuestion.begin(), seenAtTheQuestion.end(), "config.pro wird aktualisiert..."),
            seenAtTheQuestion.end());
  auto asked = std::find(lines.lines.begin(), lines.lines.end(), question);
  ASSERT_NE(asked, lines.lines.end());
  EXPECT_EQ(*(asked + 1), "Antwort: Nein");
  EXPECT_EQ(lines.lines.back(), "ok.");
  EXPECT_EQ(lines.flushed, lines.lines.size());
  EXPECT_FALSE(Items(form.Controls().List1).contains(QString::fromStdString(question)));
  EXPECT_FALSE(Items(form.Controls().List1).contains("Antwort: Nein"));
}

// Pixels of a grab of `label` that are not its background: its caption.
int CaptionPixels(QLabel& label, QRgb background) {
  QImage shot = label.grab().toImage();
  int count = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) count += (shot.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
  }
  return count;
}

struct BarWidthCase {
  const char* name;
  int width;
  bool captionShows;
};
void PrintTo(const BarWidthCase& c, std::ostream* os) { *os << c.name; }

class ProgressBarWidth : public testing::TestWithParam<BarWidthCase> {};

// The bar starts one pixel wide: it looks exactly as without its caption,
// and the caption appears as soon as the bar grows.
TEST_P(ProgressBarWidth, ShowsItsCaptionOnceThereIsRoomForIt) {
  const BarWidthCase& c = GetParam();
  ProgressLabel bar, blank;
  for (ProgressLabel* label : {&bar, &blank}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 192));
    palette.setColor(QPalette::WindowText, QColor(128, 255, 255));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->resize(c.width, 17);
  }
  bar.setText("update in progress ...");
  QImage with = bar.grab().toImage(), without = blank.grab().toImage();
  EXPECT_EQ(with != without, c.captionShows);
}

INSTANTIATE_TEST_SUITE_P(Widths, ProgressBarWidth,
                         testing::Values(BarWidthCase{"OnePixel", 1, false}, BarWidthCase{"TwoPixels", 2, true},
                                         BarWidthCase{"Full", 290, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ButtonCaptionCase {
  const char* name;
  Qt::Alignment alignment;
  bool underlined;
};
void PrintTo(const ButtonCaptionCase& c, std::ostream* os) { *os << c.name; }

class ButtonCaption : public testing::TestWithParam<ButtonCaptionCase> {};

// A button paints its caption itself; it must look as a plain label does.
TEST_P(ButtonCaption, LooksAsAPlainLabelDoes) {
  const ButtonCaptionCase& c = GetParam();
  ClickLabel button;
  button.setFocusPolicy(Qt::NoFocus);  // a plain label then, for comparison below
  QLabel plain;
  for (QLabel* label : {static_cast<QLabel*>(&button), &plain}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    QFont font = label->font();
    font.setUnderline(c.underlined);
    label->setFont(font);
    label->setAlignment(c.alignment);
    label->setText("STOP");
    label->resize(113, 17);
  }
  EXPECT_EQ(button.grab().toImage(), plain.grab().toImage());
  EXPECT_GT(CaptionPixels(button, qRgb(128, 128, 128)), 20);
}

INSTANTIATE_TEST_SUITE_P(Captions, ButtonCaption,
                         testing::Values(ButtonCaptionCase{"Centred", Qt::AlignCenter, false},
                                         ButtonCaptionCase{"Left", Qt::AlignLeft | Qt::AlignVCenter, false},
                                         ButtonCaptionCase{"Underlined", Qt::AlignCenter, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
