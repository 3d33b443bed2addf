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

#include "shown_run.h"
#include "support/recording_window.h"
#include "support/run_fixture.h"
#include "window_children.h"
#include "windows/click_label.h"
#include "windows/frm_about.h"
#include "windows/progress_label.h"

namespace {

using kavelin::testing::RunFixture;

class Form1Test : public RunFixture {
 protected:
  void SetUp() override { LayTypicalTree(); }
  void TearDown() override {
    while (frmAbout* about = OpenInfoWindow()) delete about;
  }
  // The run as the program starts it, and its window.
  std::unique_ptr<ShownRun> Show(kavelin::Transcript* lines = nullptr, kavelin::MessageBoxes* answers = nullptr) {
    return std::make_unique<ShownRun>(
        fs, tree.Path("app"), kavelin::FallbackDirectories{tree.Path("fallback/plot/"), tree.Path("fallback/trail/")},
        lines, answers ? answers : &boxes);
  }
  static QStringList Items(QListWidget& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items.append(list.item(i)->text());
    return items;
  }
};

TEST_F(Form1Test, RunFillsTheLogAndTheWindowClosesItselfAfterwards) {
  auto shown = Show();
  Form1& form = shown->form;
  ASSERT_EQ(LoadToTheEnd(form), kavelin::RunStatus::kDone);
  EXPECT_TRUE(form.isVisible());
  QListWidget& list = Child<QListWidget>(form, "List1");
  EXPECT_EQ(Items(list), (QStringList{"config.sup schreiben...", "config.pro:", "20261201100000  20261115093012",
                                      "config.pro wird aktualisiert...",
                                      "config.pro (3d\\home):", "20261003081542  20261003081542", "ok."}));
  // The newest line is in view by the time the window paints.
  EXPECT_TRUE(QTest::qWaitFor([&] { return list.currentRow() == list.count() - 1; }, 1000));
  EXPECT_TRUE(list.selectedItems().isEmpty());
  EXPECT_EQ(Child<QLabel>(form, "Label2").text(), "20261003081542");
  // The file list box keeps the last listing, the trail directory's.
  EXPECT_EQ(Child<QStringListModel>(form, "File1").stringList(), QStringList{"trail.txt.1"});
  QTimer& timer1 = Child<QTimer>(form, "Timer1");
  QTimer& timer2 = Child<QTimer>(form, "Timer2");
  EXPECT_EQ(timer1.interval(), 1700);
  EXPECT_EQ(timer2.interval(), 15);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
  // The bar was full before the window closed: 10 + 82 * 53 twips.
  EXPECT_FALSE(timer2.isActive());
  EXPECT_EQ(Child<QLabel>(form, "Label5").width(), 290);
}

TEST_F(Form1Test, ListDownBringsTheNewestLineIntoViewUnselected) {
  auto shown = Show();
  Form1& form = shown->form;
  form.show();
  QListWidget& list = Child<QListWidget>(form, "List1");
  for (int i = 0; i < 40; ++i) {
    form.AddLogLine("Zeile " + std::to_string(i));
    form.ListDown();
  }
  QApplication::processEvents();
  const QRect view = list.viewport()->rect();
  EXPECT_TRUE(view.contains(list.visualItemRect(list.item(39))));
  EXPECT_FALSE(view.intersects(list.visualItemRect(list.item(0))));
  EXPECT_EQ(list.currentRow(), 39);
  EXPECT_TRUE(list.selectedItems().isEmpty());
}

TEST_F(Form1Test, ProgressBarStopsOnTheEightySecondTick) {
  auto shown = Show();
  Form1& form = shown->form;
  QTimer& timer2 = Child<QTimer>(form, "Timer2");
  QLabel& bar = Child<QLabel>(form, "Label5");
  form.SetProgressWidth(10);
  form.StartTimers(100000, 100000);  // the test ticks by hand
  for (int tick = 1; tick <= 81; ++tick) form.Timer2_Timer();
  EXPECT_TRUE(timer2.isActive());
  EXPECT_EQ(bar.width(), 287);  // 10 + 81 * 53 = 4303 twips at 15 a pixel
  form.Timer2_Timer();
  EXPECT_FALSE(timer2.isActive());
  EXPECT_EQ(bar.width(), 290);  // 4356 twips
}

TEST_F(Form1Test, AutoCloseOnlyOnOk) {
  auto shown = Show();
  Form1& form = shown->form;
  form.show();
  for (const char* status : {"Label4", "ok ", "OK", "/tmp/plot/a.plt"}) {
    form.SetStatus(status);
    form.Timer1_Timer();
    EXPECT_TRUE(form.isVisible()) << status;
  }
  form.SetStatus("ok");
  form.Timer1_Timer();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(Form1Test, StopKeepsTheWindowOpenAndExitClosesIt) {
  auto shown = Show();
  Form1& form = shown->form;
  ASSERT_EQ(LoadToTheEnd(form), kavelin::RunStatus::kDone);
  QTest::mouseClick(&Child<ClickLabel>(form, "Label7"), Qt::LeftButton);
  EXPECT_FALSE(Child<QTimer>(form, "Timer1").isActive());
  EXPECT_FALSE(Child<QTimer>(form, "Timer2").isActive());
  EXPECT_TRUE(form.isVisible());
  QTest::mouseClick(&Child<ClickLabel>(form, "Label6"), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
}

// A line wider than the list, as an error line with a long path, is
// shortened in its middle, where both what failed and why stay in sight,
// and is whole in its tooltip; no scroll bar covers the last row.
TEST_F(Form1Test, LongLogLineIsShortenedInItsMiddleAndWholeInItsTooltip) {
  auto shown = Show();
  Form1& form = shown->form;
  form.show();
  QListWidget& list = Child<QListWidget>(form, "List1");
  form.AddLogLine("config.sup schreiben...");
  const std::string wide =
      "Fehler beim Lesen von \"\\\\server\\cad\\proe\\text\\config.sup\": Der Netzwerkpfad wurde nicht gefunden.";
  form.AddTroubleLine(wide);
  QApplication::processEvents();
  EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
  EXPECT_EQ(list.textElideMode(), Qt::ElideMiddle);
  EXPECT_TRUE(list.item(0)->toolTip().isEmpty());
  EXPECT_EQ(list.item(1)->toolTip(), QString::fromStdString(wide));
  // Its row is all the list's: no scroll bar lies over it.
  const QRect row = list.visualItemRect(list.item(1)), view = list.viewport()->rect();
  EXPECT_TRUE(row.top() >= view.top() && row.bottom() <= view.bottom());
}

TEST_F(Form1Test, ButtonsAndLogPresentThemselvesToAssistiveTechnology) {
  auto shown = Show();
  Form1& form = shown->form;
  ASSERT_EQ(LoadToTheEnd(form), kavelin::RunStatus::kDone);
  const std::pair<const char*, const char*> buttons[] = {{"Label8", "INFO"}, {"Label7", "STOP"}, {"Label6", "EXIT"}};
  for (const auto& [name, caption] : buttons) {
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&Child<ClickLabel>(form, name));
    ASSERT_NE(button, nullptr) << caption;
    EXPECT_EQ(button->role(), QAccessible::Button) << caption;
    EXPECT_EQ(button->text(QAccessible::Name), caption);
    ASSERT_NE(button->actionInterface(), nullptr) << caption;
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  }
  QListWidget& list = Child<QListWidget>(form, "List1");
  QAccessibleInterface* log = QAccessible::queryAccessibleInterface(&list);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->role(), QAccessible::List);
  EXPECT_EQ(log->childCount(), list.count());
  // Pressed through the interface, STOP stops the timers as a click does.
  QAccessible::queryAccessibleInterface(&Child<ClickLabel>(form, "Label7"))
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(Child<QTimer>(form, "Timer1").isActive());
}

TEST_F(Form1Test, ButtonsAnswerTheKeyboard) {
  auto shown = Show();
  Form1& form = shown->form;
  ASSERT_EQ(LoadToTheEnd(form), kavelin::RunStatus::kDone);
  for (const char* name : {"Label8", "Label7", "Label6"}) {
    EXPECT_EQ(Child<ClickLabel>(form, name).focusPolicy(), Qt::StrongFocus) << name;
  }
  QTest::keyClick(&Child<ClickLabel>(form, "Label7"), Qt::Key_Space);
  EXPECT_FALSE(Child<QTimer>(form, "Timer1").isActive());
  QTest::keyClick(&Child<ClickLabel>(form, "Label8"), Qt::Key_Return);
  ASSERT_NE(OpenInfoWindow(), nullptr);
  QTest::keyClick(&Child<ClickLabel>(form, "Label6"), Qt::Key_Enter);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(Form1Test, InfoOpensOneInfoWindowThatOutlivesTheMainWindow) {
  auto shown = Show();
  Form1& form = shown->form;
  form.show();
  ClickLabel& info = Child<ClickLabel>(form, "Label8");
  QTest::mouseClick(&info, Qt::LeftButton);
  frmAbout* about = OpenInfoWindow();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->parentWidget(), nullptr);
  QTest::mouseClick(&info, Qt::LeftButton);
  EXPECT_EQ(OpenInfoWindows(), 1);
  EXPECT_EQ(OpenInfoWindow(), about);

  // The program ends when the last of its windows is closed, not before.
  bool runningAfterMainClosed = false;
  QApplication::setQuitOnLastWindowClosed(true);
  QTimer::singleShot(0, &form, [&] { form.close(); });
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

// What the user sees of the window: black, the log green, the full bar blue
// to its end, grey buttons, the stamps hidden; no control covers another.
TEST_F(Form1Test, LooksAsDesigned) {
  auto shown = Show();
  Form1& form = shown->form;
  EXPECT_EQ(form.windowTitle(), "Vexdal Pro/E config Kavelin");
  EXPECT_FALSE(form.windowIcon().isNull());
  EXPECT_FALSE(Child<QLabel>(form, "Image1").pixmap().isNull());
  EXPECT_FALSE(Child<QWidget>(form, "Frame1").isVisibleTo(&form));
  EXPECT_FALSE(Child<QLabel>(form, "Label4").isVisibleTo(&form));
  EXPECT_EQ(Child<QLabel>(form, "Label7").cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(Child<QLabel>(form, "Label6").cursor().shape(), Qt::PointingHandCursor);
  std::vector<std::pair<const char*, QRect>> shownControls;
  for (const char* name : {"List1", "Label8", "Label7", "Label6", "Image1"}) {
    const QRect area = Child<QWidget>(form, name).geometry();
    EXPECT_TRUE(form.rect().contains(area)) << name;
    for (const auto& [other, otherArea] : shownControls)
      EXPECT_FALSE(area.intersects(otherArea)) << name << " " << other;
    shownControls.emplace_back(name, area);
  }

  form.show();
  form.SetProgressWidth(10 + 82 * 53);
  QImage shot = form.grab().toImage();
  auto colour = [&](int x, int y) { return shot.pixelColor(x, y).rgb() & 0xFFFFFF; };
  const QRect bar = Child<QWidget>(form, "Label5").geometry();
  const QRect info = Child<QWidget>(form, "Label8").geometry(), exit = Child<QWidget>(form, "Label6").geometry();
  EXPECT_EQ(colour(150, 70), 0x000000u);                              // the empty log
  EXPECT_EQ(colour(bar.right() - 1, bar.center().y()), 0x0000C0u);    // the far end of the full bar
  EXPECT_EQ(colour(info.left() + 2, info.top() + 2), 0x808080u);      // INFO
  EXPECT_EQ(colour(exit.right() - 2, exit.bottom() - 2), 0x808080u);  // EXIT
  EXPECT_EQ(colour(2, 100), 0x000000u);                               // the window
  // The log writes green: its first line has green pixels.
  form.AddLogLine("config.sup schreiben...");
  shot = form.grab().toImage();
  const QRect log = Child<QWidget>(form, "List1").geometry();
  int green = 0;
  for (int x = log.left(); x < log.left() + 190; ++x) {
    for (int y = log.top(); y < log.top() + 18; ++y) {
      QColor c = shot.pixelColor(x, y);
      green += c.green() > 150 && c.red() < 90 && c.blue() < 90;
    }
  }
  EXPECT_GT(green, 10);
  ASSERT_TRUE(QFontMetrics(Child<QWidget>(form, "List1").font()).inFont(QChar('C'))) << "no font on this machine";
}

// Whoever reads standard output has every line so far, the question
// included, before a real message box waits for the user, and its answer
// after it; both stay in the window's log too.
TEST_F(Form1Test, TranscriptHasEveryLineBeforeABoxWaitsAndTheAnswerAfterIt) {
  for (int i = 0; i < 101; ++i) tree.Write("work/plot/p" + std::to_string(i) + ".plt", "p");
  kavelin::testing::RecordingTranscript lines;
  StartedRun run(fs, tree.Path("app"), {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}, &lines);
  Form1 form(run);  // with its own QMessageBoxes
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
  ASSERT_EQ(LoadToTheEnd(form), kavelin::RunStatus::kDone);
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
  const QStringList log = Items(Child<QListWidget>(form, "List1"));
  const auto at = log.indexOf(QString::fromStdString(question));
  ASSERT_GE(at, 0);
  EXPECT_EQ(log.value(at + 1), "Antwort: Nein");
  EXPECT_TRUE(tree.Exists("work/plot/p0.plt"));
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
