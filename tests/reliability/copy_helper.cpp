// Copies one file with the program's own copy: copy_helper FROM TO [--backup]
// On failure the reason goes to standard error. Ended by a signal, it ends
// as the program does: the copy in progress abandoned, status 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/abort_signals.h"
#include "platform/file_system.h"
#include "platform/safe_copy.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "--backup") == 0)) return 2;
  kavelin::WatchAbortSignals([](const std::string&) {
    kavelin::AbandonCopiesInProgress();
    std::_Exit(1);
  });
  const kavelin::Outcome copied = kavelin::MakeRealFileSystem()->CopyFile(argv[1], argv[2], false, argc == 4);
  if (!copied) std::fprintf(stderr, "%s\n", copied.reason.c_str());
  return copied ? 0 : 1;
}
