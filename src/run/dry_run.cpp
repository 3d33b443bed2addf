#include "run/dry_run.h"

#include "run/recording_file_system.h"
#include "run/unattended.h"
#include "run/update_run.h"
#include "settings/settings_file.h"

namespace kavelin {
namespace {

// The boxes of a dry run: a warning is only told (the run's log has it), a
// question is told as one a start would wait on, and answered Nein, so that
// the run goes on as a start whose user deletes nothing.
class DryRunBoxes : public MessageBoxes {
 public:
  explicit DryRunBoxes(RecordingFileSystem::Tell tell) : tell_(std::move(tell)) {}
  int MsgBox(const std::string&, int style) override {
    if (style == kStyleYesNo) tell_("  ein Start wartet hier auf Ja oder Nein; der Probelauf nimmt Nein.");
    return UnansweredAnswer(style);
  }

 private:
  RecordingFileSystem::Tell tell_;
};

}  // namespace

RunStatus DryRun(const RunContext& context) {
  Transcript* transcript = context.transcript;
  const RecordingFileSystem::Tell tell = [transcript](const std::string& line) {
    if (transcript) transcript->Line(line);
  };
  tell("Probelauf: es wird nichts verändert.");
  const std::string settingsPath = SettingsFileOf(context);
  tell("Einstellungsdatei: " + settingsPath);

  // The start itself, over a file system that reads for real and records
  // every change instead of making it; nobody at the screen.
  RecordingFileSystem recording(context.fs, tell);
  UnattendedWindow window;
  DryRunBoxes boxes(tell);
  RunContext run{recording, window, boxes, context};
  run.why = tell;
  const RunStatus status = RunUpdate(run);
  tell("Ein Start endete voraussichtlich mit Rückgabewert " + std::to_string(static_cast<int>(status)) + ".");
  if (transcript) transcript->Flush();
  return status;
}

}  // namespace kavelin
