#include "platform/wide_text_win32.h"
#include "settings/settings_text.h"

namespace kavelin {

// Settings files written on Windows are in the system's ANSI code page.
// A file with a byte-order mark, or a line that is valid UTF-8 (as newer
// editors save without a mark), is taken as UTF-8; an ANSI line with an
// umlaut is not valid UTF-8: its byte would have to be followed by
// continuation bytes, which are punctuation in the ANSI code pages.
std::string SettingsLineAsUtf8(std::string line, bool markedUtf8) {
  if (markedUtf8 || WideFromUtf8(line)) return line;
  if (std::optional<std::wstring> wide = WideFromCodePage(line, GetACP())) return Utf8FromWide(*wide);
  return line;  // not text in any code page; no path will match it
}

}  // namespace kavelin
