#pragma once

#include <QWidget>
#include <memory>
#include <string>

namespace Ui {
class frmAbout;
}

// The info window: what the program does, the layout of kavelin.ini, and
// links to the home page and the e-mail address. Its controls carry their
// object names.
class frmAbout : public QWidget {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);
  ~frmAbout() override;

  // Hands a fixed target to the desktop; true when it could be opened.
  // WindowStyle is the show command (1, shown normally) and Operation the
  // verb; the desktop opens targets only one way, so "open" is the only verb.
  static bool ShellExec(const std::string& Path, int WindowStyle, const std::string& Operation);

 public slots:
  void Label10_Click();  // home page
  void Label11_Click();  // e-mail
  void Image3_Click();   // close

 private:
  std::unique_ptr<Ui::frmAbout> ui_;
};

// The help text on the settings file, each line ended by CR LF.
extern const char kSettingsHelpText[];
// The link targets.
extern const char kHomePageTarget[];
extern const char kMailTarget[];
