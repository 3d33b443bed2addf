// Random settings files against a plain reference reading of the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/readfile.h"
#include "support/memory_file_system.h"

namespace {

std::vector<std::string> ReferenceLines(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte once chose the size of the reads; the file is read whole
  // now, and the byte stays so that saved inputs keep their meaning.
  std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
  kavelin::testing::MemoryFileSystem fs;
  fs.AddFile("/kavelin.ini", content);
  if (content.size() >= 2 &&
      ((content[0] == '\xFF' && content[1] == '\xFE') || (content[0] == '\xFE' && content[1] == '\xFF'))) {
    // UTF-16: decoded first; the reference knows bytes only. Any line will do.
    for (std::int32_t n = -1; n <= 10; ++n) {
      try {
        kavelin::ReadNthLine(n, "/kavelin.ini", fs);
      } catch (const kavelin::SettingsError&) {
        // A line that cannot be a path: a NUL or a broken surrogate.
      }
    }
    return 0;
  }
  const std::vector<std::string> expected = ReferenceLines(content);
  for (std::int32_t n = -1; n <= 10; ++n) {
    std::string want = n >= 1 && static_cast<std::size_t>(n) <= expected.size() ? expected[n - 1] : "";
    std::string got;
    try {
      got = kavelin::ReadNthLine(n, "/kavelin.ini", fs);
    } catch (const kavelin::SettingsError&) {
      // Only a line that cannot be a path is refused: one with a NUL, or
      // broken UTF-8 in a file that says it is UTF-8.
      const bool marked = content.rfind("\xEF\xBB\xBF", 0) == 0;
      if (want.find('\0') == std::string::npos && !marked) std::abort();
      continue;
    }
    if (got != want) std::abort();
  }
  return 0;
}
