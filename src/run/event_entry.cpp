/*
 * Turns a finished run's status and recorded trouble into at most one system log entry, settling
 * first whether to write, then the severity, then the text.
 */
#include "run/event_entry.h"

#include <iostream>

#include "platform/console.h"
#include "platform/event_log.h"
#include "run/command_line.h"

namespace kavelin {

void TellEventLog(RunStatus status, const TroubleRecord& trouble, bool all, const std::string& last) {
  // A good start whose log file is lost is told too: the administrator would
  // otherwise look there in vain.
  const bool logLost = status == RunStatus::kDone && !trouble.Lines().empty();
  if (status == RunStatus::kDone && !all && !logLost) return;
  // The lost log must be tested first: its status is kDone too, so the next test would file it as
  // mere information.
  const EventKind kind = logLost                                 ? EventKind::kWarning
                         : status == RunStatus::kDone            ? EventKind::kInformation
                         : status == RunStatus::kDoneWithTrouble ? EventKind::kWarning
                                                                 : EventKind::kError;
  std::string text = VersionText() + " auf " + MachineName() + ", Benutzer " + UserName() + ": Rückgabewert " +
                     std::to_string(static_cast<int>(status)) + ".";
  for (const std::string& line : trouble.Lines()) text += "\n" + line;
  if (!last.empty()) text += "\n" + last;
  // A refused entry goes no further than standard error; nothing is returned, so the caller's
  // status stands.
  if (!WriteEvent(kind, text))
    std::cerr << "Der Eintrag im " << kEventLogName << " wurde nicht angenommen." << std::endl;
}

}  // namespace kavelin
