// Copies one file with the program's own copy:
//   copy_helper FROM TO [--backup | --create] [--plan] [--die-at=STEP]
// --backup keeps the replaced file as TO.bak; --create makes a missing TO and
// never replaces one; --plan only finds what the copy would do (a dry run's
// view). --die-at= ends the process at once as the copy reaches
// STEP (write, stamp, flush, second-name, rename, backup-rename), as a power
// cut would. On failure the reason goes to standard error. Ended by a
// signal, it ends as the program does: the copy in progress abandoned,
// status 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "copy/file_system.h"
#include "copy/safe_copy.h"
#include "platform/abort_signals.h"

int main(int argc, char** argv) {
  bool backup = false, create = false, plan = false;
  std::string dieAt;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--backup") == 0) {
      backup = true;
    } else if (std::strcmp(argv[i], "--create") == 0) {
      create = true;
    } else if (std::strcmp(argv[i], "--plan") == 0) {
      plan = true;
    } else if (std::strncmp(argv[i], "--die-at=", 9) == 0) {
      dieAt = argv[i] + 9;
    } else {
      return 2;
    }
  }
  if (argc < 3 || (backup && create)) return 2;
  kavelin::WatchAbortSignals([](const std::string&) {
    kavelin::AbandonCopiesInProgress();
    std::_Exit(1);
  });
  if (!dieAt.empty()) {
    const std::map<std::string, kavelin::CopyStep> steps = {
        {"write", kavelin::CopyStep::kWrite},   {"stamp", kavelin::CopyStep::kStamp},
        {"flush", kavelin::CopyStep::kFlush},   {"second-name", kavelin::CopyStep::kSecondName},
        {"rename", kavelin::CopyStep::kRename}, {"backup-rename", kavelin::CopyStep::kBackupRename}};
    const auto step = steps.find(dieAt);
    if (step == steps.end()) return 2;
    kavelin::SetCopyFaults([at = step->second](kavelin::CopyStep reached, const std::string&) {
      if (reached == at) std::_Exit(9);
      return kavelin::CopyFault{};
    });
  }
  const kavelin::CopyMode mode = create   ? kavelin::CopyMode::kCreateOnly
                                 : backup ? kavelin::CopyMode::kReplaceKeepingBackup
                                          : kavelin::CopyMode::kReplace;
  kavelin::CopyPlan planned = kavelin::CopyPlan::kLeave;
  const std::unique_ptr<kavelin::FileSystem> fs = kavelin::MakeRealFileSystem();
  const kavelin::Outcome copied =
      plan ? fs->PlanCopy(argv[1], argv[2], mode, &planned) : fs->CopyFile(argv[1], argv[2], mode);
  if (!copied) std::fprintf(stderr, "%s\n", copied.reason.c_str());
  return copied ? 0 : 1;
}
