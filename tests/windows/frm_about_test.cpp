#include "windows/frm_about.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "url_catcher.h"
#include "window_children.h"
#include "windows/click_label.h"

namespace {

class FrmAboutTest : public ::testing::Test {
 protected:
  frmAbout* about = new frmAbout();  // deletes itself when closed
  void TearDown() override {
    if (QApplication::topLevelWidgets().contains(about)) delete about;
  }
};

// The captions' fit at each scale: fitted_captions_test.cpp.
TEST_F(FrmAboutTest, ShowsItsPicturesAndLinks) {
  about->show();
  EXPECT_TRUE(Child<QLabel>(*about, "lblTitle").font().bold());
  EXPECT_TRUE(Child<QLabel>(*about, "Label10").font().underline());
  EXPECT_FALSE(Child<QLabel>(*about, "picIcon").pixmap().isNull());
  EXPECT_FALSE(Child<QLabel>(*about, "Image3").pixmap().isNull());
}

TEST_F(FrmAboutTest, HelpTextShowsTheEightLinesOfTheSettingsFile) {
  const QStringList lines{"1. Zeile config.sup Serverseite für Pro/E Installationsverzeichnis Text",
                          "2. Zeile config.pro Serverseite für Pro/E Installationsverzeichnis Text",
                          "3. Zeile config.pro Serverseite für die persönlichen Einstellungen des Useres",
                          "4. Zeile Zielort config.sup (..Pro/E-Istallationspfad\\text\\..)",
                          "5. Zeile Zielort config.pro (..Pro/E-Istallationspfad\\text\\..)",
                          "6. Zeile lokale config.pro für individuelle Einstellungen des Users",
                          "7. Zeile plot_file_dir",
                          "8. Zeile Trail_dir"};
  EXPECT_EQ(Child<QPlainTextEdit>(*about, "Text1").toPlainText().split('\n'), lines);
}

TEST_F(FrmAboutTest, HelpTextWrapsAndScrollsVertically) {
  QPlainTextEdit& text = Child<QPlainTextEdit>(*about, "Text1");
  about->show();
  EXPECT_EQ(text.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(text.lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_GT(text.verticalScrollBar()->maximum(), 0);  // more text than room
  EXPECT_FALSE(text.isReadOnly());
}

TEST_F(FrmAboutTest, WindowSitsAtItsPlaceWithAFixedSize) {
  about->show();
  EXPECT_EQ(about->geometry().topLeft(), QPoint(156, 129));  // 2340 and 1935 twips
  EXPECT_EQ(about->minimumSize(), about->maximumSize());
  EXPECT_FALSE(about->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(about->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(FrmAboutTest, LinksHandTheirTargetsToTheDesktop) {
  UrlCatcher catcher;
  about->show();
  QTest::mouseClick(&Child<ClickLabel>(*about, "Label10"), Qt::LeftButton);
  QTest::mouseClick(&Child<ClickLabel>(*about, "Label11"), Qt::LeftButton);
  EXPECT_EQ(catcher.opened, (QStringList{"http://www.vexdal.example/index.html", "mailto:kavelin@vexdal.example"}));
}

TEST_F(FrmAboutTest, ShellExecAnswers) {
  UrlCatcher catcher;
  EXPECT_TRUE(frmAbout::ShellExec("http://www.vexdal.example/index.html", 1, "open"));
  EXPECT_FALSE(frmAbout::ShellExec("http://www.vexdal.example/index.html", 1, "print"));
  EXPECT_EQ(catcher.opened, QStringList{"http://www.vexdal.example/index.html"});
}

TEST_F(FrmAboutTest, Image3ClosesTheInfoWindowOnly) {
  QWidget other;
  other.show();
  about->show();
  QPointer<frmAbout> watched(about);
  QTest::mouseClick(&Child<ClickLabel>(*about, "Image3"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 2000));
  EXPECT_TRUE(other.isVisible());
}

}  // namespace
