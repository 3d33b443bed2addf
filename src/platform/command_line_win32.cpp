#include "platform/command_line_win32.h"

namespace kavelin {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
  std::size_t at = 0;
  // The program's name: up to the next quote when it begins with one (no
  // backslash counts there), else up to the first blank.
  if (at < line.size() && line[at] == L'"') {
    ++at;
    while (at < line.size() && line[at] != L'"') ++at;
    if (at < line.size()) ++at;
  } else {
    while (at < line.size() && !IsBlank(line[at])) ++at;
  }
  std::vector<std::wstring> arguments;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size()) return arguments;
    std::wstring argument;
    // Quotes met in this argument so far, as the system counts them: odd
    // while a quoted part is open; a third quote in a row is a plain one.
    int quotes = 0;
    while (at < line.size()) {
      const wchar_t c = line[at];
      if (IsBlank(c) && quotes == 0) break;
      if (c == L'\\') {
        std::size_t backslashes = 0;
        while (at < line.size() && line[at] == L'\\') {
          ++backslashes;
          ++at;
        }
        if (at < line.size() && line[at] == L'"') {
          argument.append(backslashes / 2, L'\\');
          if (backslashes % 2 == 1) {
            argument.push_back(L'"');
            ++at;
            continue;
          }
          // An even count: the quote that follows is a quote of the line.
        } else {
          argument.append(backslashes, L'\\');
        }
        continue;
      }
      if (c == L'"') {
        ++quotes;
        ++at;
        // Quotes that follow at once: each third one is a plain quote.
        while (at < line.size() && line[at] == L'"') {
          if (++quotes == 3) {
            argument.push_back(L'"');
            quotes = 0;
          }
          ++at;
        }
        if (quotes == 2) quotes = 0;
        continue;
      }
      argument.push_back(c);
      ++at;
    }
    arguments.push_back(std::move(argument));
  }
}

}  // namespace kavelin
