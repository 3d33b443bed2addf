// A start with trouble looks it: its lines of trouble in amber, told as such
// to a screen reader, the first of them in view at the run's end, the
// status area saying so, and the window left open. A typical start looks as
// it always did. A wait on a share is shown with its seconds.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "copy/forwarding_file_system.h"
#include "platform/paths.h"
#include "shown_run.h"
#include "support/recording_window.h"
#include "support/run_fixture.h"
#include "window_children.h"
#include "windows/click_label.h"

namespace {

using kavelin::testing::FileOp;

constexpr QRgb kAmber = 0xFFC000;

class TroubleTest : public kavelin::testing::RunFixture {
 public:
  // For the causes of the table below.
  using RunFixture::fs;
  using RunFixture::StandardSettings;
  using RunFixture::tree;
  using RunFixture::WriteSettings;

 protected:
  void SetUp() override { LayTypicalTree(); }
  kavelin::FallbackDirectories Fallbacks() const { return {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}; }
  std::unique_ptr<ShownRun> Show() {
    return std::make_unique<ShownRun>(fs, tree.Path("app"), Fallbacks(), &transcript, &boxes);
  }
  // Each line of the log, and whether it is drawn as trouble.
  static std::vector<std::pair<QString, bool>> Lines(QListWidget& list) {
    std::vector<std::pair<QString, bool>> lines;
    for (int i = 0; i < list.count(); ++i) {
      const QListWidgetItem* item = list.item(i);
      const bool amber =
          item->foreground().style() != Qt::NoBrush && item->foreground().color().rgb() == QColor(kAmber).rgb();
      lines.emplace_back(item->text(), amber);
    }
    return lines;
  }
};

struct TroubleKind {
  const char* name;
  std::function<void(TroubleTest&)> cause;
  std::vector<const char*> troubleStarts;  // how each line of trouble begins, in order
};
void PrintTo(const TroubleKind& c, std::ostream* out) { *out << c.name; }

class TroubleKindTest : public TroubleTest, public ::testing::WithParamInterface<TroubleKind> {};

TEST_P(TroubleKindTest, LinesOfTroubleAreAmberAndEveryOtherLineStaysGreen) {
  GetParam().cause(*this);
  auto shown = Show();
  Form1& form = shown->form;
  LoadToTheEnd(form);
  QApplication::processEvents();
  QListWidget& list = Child<QListWidget>(form, "List1");
  std::vector<QString> trouble;
  for (const auto& [text, amber] : Lines(list)) {
    if (amber) trouble.push_back(text);
  }
  ASSERT_EQ(trouble.size(), GetParam().troubleStarts.size()) << ::testing::PrintToString(window.log);
  for (std::size_t i = 0; i < trouble.size(); ++i) {
    EXPECT_TRUE(trouble[i].startsWith(QString::fromUtf8(GetParam().troubleStarts[i]))) << trouble[i].toStdString();
  }
  // The other lines keep the log's green, the list's own colour.
  for (int i = 0; i < list.count(); ++i) {
    const bool amber = std::find(trouble.begin(), trouble.end(), list.item(i)->text()) != trouble.end();
    EXPECT_EQ(list.item(i)->foreground().style() == Qt::NoBrush, !amber) << list.item(i)->text().toStdString();
  }
  // A screen reader hears "Fehler:" before each, and only before those.
  QAccessibleInterface* log = QAccessible::queryAccessibleInterface(&list);
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(log->childCount(), list.count());
  for (int i = 0; i < list.count(); ++i) {
    const QString heard = log->child(i)->text(QAccessible::Name);
    const bool amber = list.item(i)->foreground().style() != Qt::NoBrush;
    EXPECT_EQ(heard.startsWith("Fehler: "), amber) << heard.toStdString();
  }
  EXPECT_TRUE(Child<QLabel>(form, "StatusLine").isVisible());
  EXPECT_EQ(Child<QLabel>(form, "StatusLine").text(), QString::fromUtf8("Fehler – siehe Protokoll"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TroubleKindTest,
    ::testing::Values(TroubleKind{"MissingServerFile",
                                  [](TroubleTest& t) {
                                    std::filesystem::remove(kavelin::testing::FsPath(t.tree.Path("server/config.sup")));
                                  },
                                  {"Datei config.sup auf Server nicht vorhanden ", "", "Fehler beim Lesen von "}},
                      TroubleKind{"FailedCopy",
                                  [](TroubleTest& t) { t.fs.Fail(FileOp::Copy, "local/text/config.pro"); },
                                  {"Fehler beim Schreiben von "}},
                      TroubleKind{"FallbackDirectory",
                                  [](TroubleTest& t) {
                                    std::filesystem::remove_all(kavelin::testing::FsPath(t.tree.Path("work/plot")));
                                  },
                                  {"Plot-Verzeichnis "}},
                      TroubleKind{"SettingsStop",
                                  [](TroubleTest& t) {
                                    std::vector<std::string> seven = t.StandardSettings();
                                    seven.pop_back();
                                    t.WriteSettings(seven);
                                  },
                                  {"Die Einstellungsdatei ", "Abbruch: es wurde nichts kopiert."}}),
    [](const ::testing::TestParamInfo<TroubleKind>& info) { return info.param.name; });

// A start with trouble waits for its user; one without closes itself 1.7 s
// after the run, as ever. --trouble-close= closes the first too.
TEST_F(TroubleTest, AWindowWithTroubleStaysOpenUnlessToldToClose) {
  std::filesystem::remove(kavelin::testing::FsPath(tree.Path("server/config.sup")));
  {
    auto shown = Show();
    EXPECT_EQ(LoadToTheEnd(shown->form), kavelin::RunStatus::kDoneWithTrouble);
    QTest::qWait(2500);
    EXPECT_TRUE(shown->form.isVisible()) << "closed itself after a start with trouble";
    QTest::mouseClick(&Child<ClickLabel>(shown->form, "Label6"), Qt::LeftButton);  // EXIT
    EXPECT_FALSE(shown->form.isVisible());
    EXPECT_EQ(shown->form.Status(), kavelin::RunStatus::kDoneWithTrouble);
  }
  auto shown = Show();
  shown->form.SetTroubleClose(1);
  LoadToTheEnd(shown->form);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown->form.isVisible(); }, 5000));
}

// With --trouble-close= no box of the window's own holds a start that a
// login script waits for: the fallback's warning and both questions close
// themselves with nobody's answer (Nein), the log says so, and the run and
// the window end without a click.
TEST_F(TroubleTest, EveryBoxClosesItselfWithTroubleClose) {
  std::filesystem::remove_all(kavelin::testing::FsPath(tree.Path("work/plot")));
  for (int i = 0; i < 101; ++i) tree.Write("work/trail/t" + std::to_string(i), "t");
  {
    ShownRun shown(fs, tree.Path("app"), Fallbacks(), &transcript, nullptr);
    shown.form.SetTroubleClose(1);
    shown.form.Load();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.run.Done() && !shown.form.isVisible(); }, 20000))
        << "a box held the start";
    EXPECT_EQ(shown.form.Status(), kavelin::RunStatus::kDoneWithTrouble);
  }
  const auto has = [&](const std::string& line) {
    return std::find(transcript.lines.begin(), transcript.lines.end(), line) != transcript.lines.end();
  };
  EXPECT_TRUE(has("Die Meldung wurde ohne Antwort geschlossen.")) << ::testing::PrintToString(transcript.lines);
  EXPECT_TRUE(has("Antwort: Nein (die Frage wurde ohne Antwort geschlossen)"));
  EXPECT_TRUE(tree.Exists("work/trail/t0")) << "deleted without an answer";
}

// STOP keeps a window with trouble open even when it was told to close.
TEST_F(TroubleTest, StopKeepsAWindowWithTroubleOpen) {
  std::filesystem::remove(kavelin::testing::FsPath(tree.Path("server/config.sup")));
  auto shown = Show();
  shown->form.SetTroubleClose(1);
  LoadToTheEnd(shown->form);
  QTest::mouseClick(&Child<ClickLabel>(shown->form, "Label7"), Qt::LeftButton);  // STOP
  QTest::qWait(1500);
  EXPECT_TRUE(shown->form.isVisible());
}

// Lines that come after the first trouble (two questions and their
// answers, the stamps) would push it out of sight: it is in view at the end.
TEST_F(TroubleTest, TheFirstLineOfTroubleIsInViewAtTheRunsEnd) {
  std::filesystem::remove(kavelin::testing::FsPath(tree.Path("server/config.sup")));
  for (const char* dir : {"work/plot/p", "work/trail/t"}) {
    for (int i = 0; i < 101; ++i) tree.Write(dir + std::to_string(i), "x");
  }
  auto shown = Show();
  Form1& form = shown->form;
  LoadToTheEnd(form);
  QApplication::processEvents();
  QListWidget& list = Child<QListWidget>(form, "List1");
  ASSERT_GT(list.count(), 12);
  const QRect row = list.visualItemRect(list.item(0)), view = list.viewport()->rect();
  EXPECT_TRUE(row.top() >= view.top() && row.bottom() <= view.bottom())
      << list.item(0)->text().toStdString() << " is out of sight";
}

// A typical start: no line of trouble, the status area hidden, the window
// as it always was.
TEST_F(TroubleTest, ATypicalStartShowsNoTrouble) {
  auto shown = Show();
  LoadToTheEnd(shown->form);
  for (const auto& [text, amber] : Lines(Child<QListWidget>(shown->form, "List1"))) {
    EXPECT_FALSE(amber) << text.toStdString();
  }
  EXPECT_FALSE(Child<QLabel>(shown->form, "StatusLine").isVisible());
  EXPECT_EQ(Child<QLabel>(shown->form, "Label5").text(), "update in progress ...");
}

// The real file system, but a copy from the server's config.pro waits until
// the test lets it go, as a share that is slow to answer.
class LateShare : public kavelin::ForwardingFileSystem {
 public:
  explicit LateShare(kavelin::FileSystem& real) : ForwardingFileSystem(real) {}
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  kavelin::Outcome CopyFile(const std::string& existing, const std::string& target, kavelin::CopyMode mode) override {
    if (existing.find("config.pro") != std::string::npos && existing.find("home") == std::string::npos) {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return released_; });
    }
    return next_.CopyFile(existing, target, mode);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
};

// After about a second of waiting, the status area names the share and
// counts the seconds; once the answer has come, it goes.
TEST_F(TroubleTest, AWaitOnAShareIsShownWithItsSeconds) {
  LateShare share(*real);
  StartedRun run(share, tree.Path("app"), Fallbacks(), nullptr);
  Form1 form(run, &boxes);
  form.Load();
  QLabel& status = Child<QLabel>(form, "StatusLine");
  const QString expected =
      QString::fromUtf8("Warte auf ") + QString::fromStdString(kavelin::ShareOf(tree.Path("server/config.pro")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return status.isVisible(); }, 5000)) << "no word of the wait";
  EXPECT_EQ(status.text(), expected + QString::fromUtf8(" … 1 s"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return status.text().endsWith(QString::fromUtf8("… 2 s")); }, 3000));
  share.Release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.RunEnded(); }, 5000));
  QApplication::processEvents();
  EXPECT_FALSE(status.isVisible());
  EXPECT_EQ(form.Status(), kavelin::RunStatus::kDone);
}

}  // namespace
