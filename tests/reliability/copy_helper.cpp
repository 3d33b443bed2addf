// Copies one file with the program's own copy: copy_helper FROM TO
#include "platform/file_system.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  return kavelin::MakeRealFileSystem()->CopyFile(argv[1], argv[2], false, false) ? 0 : 1;
}
