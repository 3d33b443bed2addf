#pragma once

#include <cstddef>
#include <string>

namespace kavelin {

// What an entry of the system's event log is.
enum class EventKind { kInformation, kWarning, kError };

// One entry in the system's log of events, under the source "Kavelin", where
// an administrator sees the trouble of every workstation: on Windows the
// Application log (the MSI registers the source; where it is not
// registered, as from the zip, nothing is registered and the system writes
// what it allows); on POSIX the system log (syslog, or the journal), as
// "kavelin[pid]" of the facility user. A text too long for one entry is cut
// (CutForEvent). False when the system refused the entry, or no log took it.
bool WriteEvent(EventKind kind, const std::string& text);

// What the system calls that log, for the words of a line.
extern const char kEventLogName[];

// The most bytes of UTF-8 an entry's text is given: Windows takes 31,839
// characters for one string and drops a longer entry without a word, and a
// character is never fewer bytes than it is UTF-16 units.
inline constexpr std::size_t kLongestEventText = 31000;

// `text` cut to `longest` bytes at most, at a character's boundary, its end
// marked so that a reader knows lines are missing; as it is when it fits.
inline std::string CutForEvent(const std::string& text, std::size_t longest = kLongestEventText) {
  if (text.size() <= longest) return text;
  static const std::string mark = " … (gekürzt: der Eintrag wäre zu lang)";
  std::size_t end = longest > mark.size() ? longest - mark.size() : 0;
  // Not inside a character: continuation bytes are 10xxxxxx.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + mark;
}

}  // namespace kavelin
