#include "windows/frm_about.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "ui_frm_about.h"
#include "url_catcher.h"

namespace {

class FrmAboutTest : public ::testing::Test {
 protected:
  frmAbout* about = new frmAbout();  // deletes itself when closed
  void TearDown() override {
    if (QApplication::topLevelWidgets().contains(about)) delete about;
  }
};

TEST_F(FrmAboutTest, ShowsItsTexts) {
  Ui::frmAbout& ui = about->Controls();
  EXPECT_EQ(about->windowTitle(), "Info");
  EXPECT_EQ(ui.lblTitle->text(), "Kavelin für Pro/ENGINEER config Dateien");
  EXPECT_TRUE(ui.lblTitle->font().bold());
  EXPECT_EQ(ui.lblDescription->text(),
            "Mit diesem kleinen Programm können Sie die Dateien config.sup config.pro und eine weitere config.pro "
            "immer auf dem neusten Stand halten. Außerdem leert nach es Rückfrage das Plotverzeichnis und das "
            "Trailverzeichnis wenn über 100 Dateien darin gespeichert sind.");
  EXPECT_EQ(ui.Label2->text(), "1.2");
  EXPECT_EQ(ui.Label1->text(), "Aufbau der Datei kavelin.ini :");
  EXPECT_EQ(ui.Label3->text(), "Die Datei config.sup wird bei jedem Startvorgang aktualisiert !");
  EXPECT_EQ(ui.Label4->text(), "E-Mail:");
  EXPECT_EQ(ui.Label5->text(), "Internet:");
  EXPECT_EQ(ui.Label10->text(), "http://www.vexdal.example/");
  EXPECT_EQ(ui.Label11->text(), "kavelin@vexdal.example");
  EXPECT_TRUE(ui.Label10->font().underline());
  EXPECT_EQ(ui.Image3->toolTip(), "INFO-Formular verlassen");
  EXPECT_EQ(ui.picIcon->pixmap().size(), QSize(100, 79));
  EXPECT_FALSE(ui.Image3->pixmap().isNull());
}

TEST_F(FrmAboutTest, HelpTextHasExactlyTheEightLines) {
  const QStringList lines{"1. Zeile config.sup Serverseite für Pro/E Installationsverzeichnis Text",
                          "2. Zeile config.pro Serverseite für Pro/E Installationsverzeichnis Text",
                          "3. Zeile config.pro Serverseite für die persönlichen Einstellungen des Useres",
                          "4. Zeile Zielort config.sup (..Pro/E-Istallationspfad\\text\\..)",
                          "5. Zeile Zielort config.pro (..Pro/E-Istallationspfad\\text\\..)",
                          "6. Zeile lokale config.pro für individuelle Einstellungen des Users",
                          "7. Zeile plot_file_dir",
                          "8. Zeile Trail_dir"};
  EXPECT_EQ(QString::fromUtf8(kSettingsHelpText), lines.join("\r\n") + "\r\n");
  EXPECT_EQ(about->Controls().Text1->toPlainText().split('\n'), lines);
}

TEST_F(FrmAboutTest, HelpTextWrapsAndScrollsVertically) {
  QPlainTextEdit* text = about->Controls().Text1;
  about->show();
  EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_GT(text->verticalScrollBar()->maximum(), 0);  // more text than room
  EXPECT_FALSE(text->isReadOnly());
}

TEST_F(FrmAboutTest, WindowSitsAtItsPlaceWithAFixedSize) {
  about->show();
  EXPECT_EQ(about->geometry(), QRect(156, 129, 419, 285));
  EXPECT_EQ(about->minimumSize(), about->maximumSize());
  EXPECT_FALSE(about->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(about->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(FrmAboutTest, LinksHandTheirTargetsToTheDesktop) {
  UrlCatcher catcher;
  about->show();
  QTest::mouseClick(about->Controls().Label10, Qt::LeftButton);
  QTest::mouseClick(about->Controls().Label11, Qt::LeftButton);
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
  QTest::mouseClick(about->Controls().Image3, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 2000));
  EXPECT_TRUE(other.isVisible());
}

}  // namespace
