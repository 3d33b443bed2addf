#include <gtest/gtest.h>
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on

#include <string>
#include <vector>

#include "platform/command_line_win32.h"

namespace kavelin {
namespace {

// The system's own split, the program's name left out.
std::vector<std::wstring> SystemSplit(const std::wstring& line) {
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; split && i < count; ++i) arguments.emplace_back(split[i]);
  if (split) LocalFree(split);
  return arguments;
}

// Every argument as the system splits it: blanks, quotes, backslashes
// before quotes and elsewhere, quotes in a row, and the program's name
// quoted or not (with a backslash before its closing quote, which does not
// count there).
TEST(SplitCommandLineTest, SplitsAsTheSystemDoes) {
  const wchar_t* lines[] = {
      L"kavelin",
      L"kavelin --dry-run",
      L"kavelin   --no-window\t--timeout=5  ",
      L"\"C:\\Program Files\\Kavelin\\kavelin.exe\" --ini=\\\\server\\cad\\kavelin.ini",
      L"\"C:\\a b\\\" --log=x",
      L"kavelin \"--ini=C:\\mit Leerzeichen\\site.ini\" --no-window",
      L"kavelin --ini=\"C:\\mit Leerzeichen\\site.ini\"",
      L"kavelin \"C:\\Ordner\\\\\" weiter",
      L"kavelin a\\\\\\\"b c\\\\\\\\\"d e\"",
      L"kavelin a\\b\\\\c \\\\\\",
      L"kavelin \"\" \"\"\"\" \"a\"\"b\" \"a\"\"b c\" a\"\"\"b",
      L"kavelin \"\"\"\"\"\" \"ab\"\"\"cd\"\"\"\" x\"\"y",
      L"kavelin \"offen ohne Ende",
      L"kavelin ümlaut \"ä ö\" --ini=Ž",
      L"\"kavelin\"--version",
      L"kavelin\t",
  };
  for (const wchar_t* line : lines) {
    SCOPED_TRACE(std::string(line, line + wcslen(line)));
    EXPECT_EQ(SplitCommandLine(line), SystemSplit(line));
  }
}

// The cases that matter most for the program, spelt out.
TEST(SplitCommandLineTest, KeepsAQuotedPathWhole) {
  EXPECT_EQ(SplitCommandLine(L"kavelin \"--ini=C:\\a b\\k.ini\" --no-window"),
            (std::vector<std::wstring>{L"--ini=C:\\a b\\k.ini", L"--no-window"}));
  EXPECT_EQ(SplitCommandLine(L"kavelin --log=\\\\server\\logs\\"),
            (std::vector<std::wstring>{L"--log=\\\\server\\logs\\"}));
  EXPECT_TRUE(SplitCommandLine(L"\"C:\\Program Files\\Kavelin\\kavelin.com\"").empty());
}

}  // namespace
}  // namespace kavelin
