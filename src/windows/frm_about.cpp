#include "windows/frm_about.h"

#include <QDesktopServices>
#include <QUrl>

#include "ui_frm_about.h"
#include "windows/fitted_captions.h"
#include "windows/pictures.h"
#include "windows/twips.h"

const char kSettingsHelpText[] =
    "1. Zeile config.sup Serverseite für Pro/E Installationsverzeichnis Text\r\n"
    "2. Zeile config.pro Serverseite für Pro/E Installationsverzeichnis Text\r\n"
    "3. Zeile config.pro Serverseite für die persönlichen Einstellungen des Useres\r\n"
    "4. Zeile Zielort config.sup (..Pro/E-Istallationspfad\\text\\..)\r\n"
    "5. Zeile Zielort config.pro (..Pro/E-Istallationspfad\\text\\..)\r\n"
    "6. Zeile lokale config.pro für individuelle Einstellungen des Users\r\n"
    "7. Zeile plot_file_dir\r\n"
    "8. Zeile Trail_dir\r\n";

// The captions of Label10 and Label11 show these addresses.
const char kHomePageTarget[] = "http://www.vexdal.example/index.html";
const char kMailTarget[] = "mailto:kavelin@vexdal.example";

namespace {

// Where the client area's top-left corner goes on the screen, in twips.
constexpr int kLeftTwips = 2340;
constexpr int kTopTwips = 1935;

}  // namespace

frmAbout::frmAbout(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::frmAbout>()) {
  ui_->setupUi(this);
  setWindowIcon(ProgramIcon());
  ShowPicture(*ui_->picIcon, "logo");
  ShowPicture(*ui_->Image3, "close");
  FitCaptions(*this);
  setAttribute(Qt::WA_DeleteOnClose);
  // A tool window stays out of the taskbar; it still keeps the program alive.
  setAttribute(Qt::WA_QuitOnClose, true);
  setFixedSize(size());
  QString help = QString::fromUtf8(kSettingsHelpText);
  help.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  help.chop(1);  // the text edit ends a paragraph by itself
  ui_->Text1->setPlainText(help);
  // setGeometry places the client area itself, not the frame around it.
  setGeometry(TwipsToPixels(kLeftTwips), TwipsToPixels(kTopTwips), width(), height());
  connect(ui_->Label10, &ClickLabel::clicked, this, &frmAbout::Label10_Click);
  connect(ui_->Label11, &ClickLabel::clicked, this, &frmAbout::Label11_Click);
  connect(ui_->Image3, &ClickLabel::clicked, this, &frmAbout::Image3_Click);
}

frmAbout::~frmAbout() = default;

bool frmAbout::ShellExec(const std::string& Path, int WindowStyle, const std::string& Operation) {
  (void)WindowStyle;  // the desktop decides how the opened program shows itself
  if (Operation != "open") return false;
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(Path), QUrl::StrictMode));
}

void frmAbout::Label10_Click() { ShellExec(kHomePageTarget, 1, "open"); }

void frmAbout::Label11_Click() { ShellExec(kMailTarget, 1, "open"); }

void frmAbout::Image3_Click() { close(); }
