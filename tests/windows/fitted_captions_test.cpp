// Captions are shown whole in the font each label really uses. These tests
// run at 100, 150 and 200 %, and under Wine also on Windows' own platform
// with the faces a user may have (tests/e2e/scales.sh).
#include "windows/fitted_captions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScreen>
#include <cmath>

#include "shown_run.h"
#include "support/run_fixture.h"
#include "window_children.h"
#include "windows/frm_about.h"

namespace {

using kavelin::testing::RunFixture;

const char kLongCaption[] = "Die Datei config.sup wird bei jedem Startvorgang aktualisiert !";

struct FitCase {
  const char* name;
  double widthPart;  // the label's width as a part of the caption's
  bool wrapped;
  bool hidden;
  bool shrinks;
  bool fits;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FittedCaption : public testing::TestWithParam<FitCase> {};

TEST_P(FittedCaption, ShrinksOnlyWhatWouldBeCut) {
  const FitCase& c = GetParam();
  QWidget window;
  QLabel label(QString::fromUtf8(kLongCaption), &window);
  const QFont designed = label.font();
  const qreal advance = QFontMetricsF(designed).horizontalAdvance(label.text());
  const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(designed).height()));
  label.setWordWrap(c.wrapped);
  if (c.wrapped) {
    // Room for two lines of a caption that needs three.
    label.resize(static_cast<int>(advance * c.widthPart), 2 * lineHeight + 1);
  } else {
    label.resize(static_cast<int>(advance * c.widthPart), lineHeight + 2);
  }
  if (c.hidden) label.hide();
  FitCaptions(window);
  EXPECT_EQ(label.font().pointSizeF() < designed.pointSizeF(), c.shrinks)
      << label.font().pointSizeF() << " " << designed.pointSizeF();
  EXPECT_GE(label.font().pointSizeF(), designed.pointSizeF() * 0.75);
  EXPECT_EQ(CaptionFits(label), c.fits);
  // Only the size changes.
  EXPECT_EQ(label.font().family(), designed.family());
  EXPECT_EQ(label.font().bold(), designed.bold());
}

INSTANTIATE_TEST_SUITE_P(Labels, FittedCaption,
                         testing::Values(FitCase{"RoomEnough", 1.2, false, false, false, true},
                                         FitCase{"AFewLettersShort", 0.93, false, false, true, true},
                                         FitCase{"WrappedALineShort", 0.4, true, false, true, true},
                                         // Never smaller than three quarters: past that, cut is the lesser loss.
                                         FitCase{"FarTooNarrow", 0.3, false, false, true, false},
                                         FitCase{"HiddenIsLeftAlone", 0.5, false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every caption a user sees fits its label, each in its own font.
void ExpectEveryCaptionFits(QWidget& window, int atLeast) {
  int captions = 0;
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text().isEmpty() || !label->isVisibleTo(&window)) continue;
    ++captions;
    EXPECT_TRUE(CaptionFits(*label)) << label->objectName().toStdString() << " (" << label->width() << " px, "
                                     << QFontInfo(label->font()).family().toStdString() << " "
                                     << label->font().pointSizeF() << " pt): " << label->text().toStdString();
  }
  EXPECT_GE(captions, atLeast);
}

class WindowCaptions : public RunFixture {
 protected:
  void SetUp() override { LayTypicalTree(); }
};

TEST_F(WindowCaptions, TheMainWindowShowsEachWhole) {
  ShownRun shown(fs, tree.Path("app"),
                 kavelin::FallbackDirectories{tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}, nullptr,
                 &boxes);
  shown.form.show();
  // The progress bar at its full width, before the run lets it grow anew.
  ExpectEveryCaptionFits(shown.form, 5);
  // Its picture is drawn in the screen's own pixels.
  EXPECT_EQ(Child<QLabel>(shown.form, "Image1").pixmap().devicePixelRatio(),
            std::max<qreal>(1, shown.form.devicePixelRatioF()));
  LoadToTheEnd(shown.form);
}

TEST_F(WindowCaptions, TheInfoWindowShowsEachWhole) {
  auto* about = new frmAbout();
  about->show();
  ExpectEveryCaptionFits(*about, 9);
  for (const char* picture : {"picIcon", "Image3"}) {
    EXPECT_EQ(Child<QLabel>(*about, picture).pixmap().devicePixelRatio(),
              std::max<qreal>(1, about->devicePixelRatioF()))
        << picture;
  }
  delete about;
}

// A run at another scale or with another face is that run, not one at 100 %
// with the default face that passes for it.
TEST(Screen, HasTheScaleAndFaceAsked) {
  const QByteArray scale = qgetenv("KAVELIN_EXPECTED_SCALE");
  if (!scale.isEmpty()) {
    EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), scale.toDouble());
  }
  const QByteArray face = qgetenv("KAVELIN_EXPECTED_FACE");
  if (!face.isEmpty()) {
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), face.toStdString());
  }
}

}  // namespace
