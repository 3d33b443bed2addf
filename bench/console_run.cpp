// The update run without windows, for watching its system calls:
//   kavelin_console APPLICATION_DIR
#include <iostream>

#include "copy/file_system.h"
#include "run/unattended.h"
#include "run/update_run.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kavelin_console APPLICATION_DIR\n";
    return 2;
  }
  auto fs = kavelin::MakeRealFileSystem();
  kavelin::UnattendedWindow window;
  kavelin::StreamTranscript transcript({&std::cout});
  kavelin::UnattendedBoxes boxes;
  kavelin::RunContext context{*fs, window, boxes, {argv[1], kavelin::SystemFallbackDirectories(), &transcript}};
  return static_cast<int>(kavelin::RunUpdate(context));
}
