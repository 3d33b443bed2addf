#include <QApplication>
#include <iostream>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "windows/form1.h"
#include "windows/unshaped_text.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  PreferUnshapedText();
  std::unique_ptr<kavelin::FileSystem> fs = kavelin::MakeRealFileSystem();
  Form1 form(Form1Setup{*fs, nullptr, kavelin::ApplicationDirectory(), kavelin::SystemFallbackDirectories(),
                        &std::cout});
  form.Load();
  return app.exec();
}
