#pragma once

#include <string>

namespace kavelin {

// `text` as one line a reader can trust: each control character (a line
// break, a carriage return, an escape sequence) shown as its picture
// (U+2400 and on; DEL as U+2421), and the other line breaks of Unicode
// (U+0085, U+2028, U+2029) as U+2424. A value from outside (a variable
// expanded into a line, a file's name) can then never make a line of its
// own, such as a forged "ok.".
inline std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      const unsigned picture = c == 0x7F ? 0x2421 : 0x2400 + c;  // three bytes in UTF-8
      line += static_cast<char>(0xE0 | (picture >> 12));
      line += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
      line += static_cast<char>(0x80 | (picture & 0x3F));
      continue;
    }
    const bool nel = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85;
    const bool separator =
        c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9);
    if (nel || separator) {
      line += "\xE2\x90\xA4";  // U+2424
      i += nel ? 1 : 2;
      continue;
    }
    line += text[i];
  }
  return line;
}

}  // namespace kavelin
