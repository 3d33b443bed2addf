/*
 * Checks ParseCommandLine and the two help texts by calling them directly with argument lists, so
 * no process or window is needed. The parser answers with one CommandLine value: an action, the
 * settings beside it, and a refusal text. Most cases stand in tables whose loop adds the arguments
 * to each failure message, so the failing row can be told. The help tests split HelpText and
 * HelpBoxText into words or lines and compare those, which keeps them independent of most of the
 * wording. No test leaves state behind for another.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace kavelin {
namespace {

using Action = CommandLine::Action;

struct ArgumentsCase {
  std::vector<std::string> arguments;
  // Decides the fate of "/?": with true it asks for help, with false the same argument is refused.
  bool slashOptions;
  Action action;
  // Compared in refused rows too: "--log=a.log" followed by "--log=b.log" must give an empty name,
  // so a refused line keeps nothing of the valid option before it.
  std::string logFile;
};

// Of two different requests the first wins: "--version" before "--help" gives kVersion. The same
// request twice is refused.
TEST(ParseCommandLine, KnowsItsOptionsAndRefusesTheRest) {
  const ArgumentsCase cases[] = {
      {{}, false, Action::kRun, ""},
      {{"--log=C:\\temp\\kavelin.log"}, true, Action::kRun, "C:\\temp\\kavelin.log"},
      {{"--log=a b.log"}, false, Action::kRun, "a b.log"},
      {{"--help"}, false, Action::kHelp, ""},
      {{"--log=x", "--help"}, false, Action::kHelp, "x"},
      // The whole line is understood or refused, whatever the order.
      {{"--help", "--unsinn"}, false, Action::kRefused, ""},
      {{"--unsinn", "--help"}, false, Action::kRefused, ""},
      {{"--version", "--help"}, false, Action::kVersion, ""},
      {{"--help", "--help"}, false, Action::kRefused, ""},
      {{"/?"}, true, Action::kHelp, ""},
      {{"/?"}, false, Action::kRefused, ""},
      {{"--version"}, false, Action::kVersion, ""},
      {{"--log="}, false, Action::kRefused, ""},
      {{"--log"}, false, Action::kRefused, ""},
      {{"--log=a.log", "--log=b.log"}, false, Action::kRefused, ""},
      {{"-platform", "offscreen"}, false, Action::kRefused, ""},
      {{""}, false, Action::kRefused, ""},
  };
  for (const ArgumentsCase& c : cases) {
    std::string shown;
    // The brackets make blanks and empty arguments visible: {""} shows as "[]", while an empty
    // list shows nothing.
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    CommandLine line = ParseCommandLine(c.arguments, c.slashOptions);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.logFile, c.logFile) << shown;
    // Holds both ways: a refused line must say why, and an accepted one must carry no refusal
    // text.
    EXPECT_EQ(line.refusal.empty(), c.action != Action::kRefused) << shown;
  }
}

TEST(ParseCommandLine, TakesTheSettingsFileAndTheWaysToRun) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    // The text as given: %HOMESHARE% has to come back unexpanded, so the parser must not resolve
    // variables itself.
    std::string settingsFile;
    // False in the refused rows, even where "--dry-run" stood twice: the first, valid one must not
    // show in the result.
    bool dryRun;
    bool noWindow;
  };
  const Case cases[] = {
      {{"--ini=\\\\server\\cad\\kavelin.ini"}, Action::kRun, "\\\\server\\cad\\kavelin.ini", false, false},
      {{"--ini=%HOMESHARE%\\kavelin.ini", "--dry-run"}, Action::kRun, "%HOMESHARE%\\kavelin.ini", true, false},
      {{"--no-window", "--log=x.log"}, Action::kRun, "", false, true},
      {{"--ini="}, Action::kRefused, "", false, false},
      {{"--ini=a.ini", "--ini=b.ini"}, Action::kRefused, "", false, false},
      // A dry run has no window: --no-window beside it is no mistake.
      {{"--dry-run", "--no-window"}, Action::kRun, "", true, true},
      // Each option once, flags too: a second one would be silently unused.
      {{"--dry-run", "--dry-run"}, Action::kRefused, "", false, false},
      {{"--no-window", "--no-window"}, Action::kRefused, "", false, false},
      {{"--dry-run=ja"}, Action::kRefused, "", false, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    const CommandLine line = ParseCommandLine(c.arguments, true);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.settingsFile, c.settingsFile) << shown;
    EXPECT_EQ(line.dryRun, c.dryRun) << shown;
    EXPECT_EQ(line.noWindow, c.noWindow) << shown;
  }
  EXPECT_NE(ParseCommandLine({"--ini=a", "--ini=b"}, false).refusal.find("Einstellungsdatei"), std::string::npos);
}

// The accepted range is 1 to 86400, one day (24 * 3600); without the option it is 30.
TEST(ParseCommandLine, TakesTheTimeoutInWholeSeconds) {
  EXPECT_EQ(ParseCommandLine({}, false).timeoutSeconds, 30);
  EXPECT_EQ(ParseCommandLine({"--timeout=3"}, false).timeoutSeconds, 3);
  EXPECT_EQ(ParseCommandLine({"--timeout=86400"}, false).timeoutSeconds, 86400);
  // Given twice, as --log= twice: refused, not the last one taken.
  EXPECT_EQ(ParseCommandLine({"--timeout=3", "--timeout=4"}, false).action, Action::kRefused);
  EXPECT_EQ(ParseCommandLine({"--trouble-close=0", "--trouble-close=5"}, false).action, Action::kRefused);
  // 0 and 86401 lie just outside the range, "2.5" must not be cut to 2, and 999999999999 does not
  // fit 32 bits, so it must be refused rather than wrap to some accepted number.
  for (const char* wrong : {"--timeout=", "--timeout=0", "--timeout=-1", "--timeout=2.5", "--timeout=86401",
                            "--timeout=999999999999", "--timeout=drei"}) {
    EXPECT_EQ(ParseCommandLine({wrong}, false).action, Action::kRefused) << wrong;
  }
}

// A window with trouble stays open unless --trouble-close= says how long;
// 0 closes it at once.
TEST(ParseCommandLine, TakesTheTroubleCloseInWholeSeconds) {
  // -1 stands for "not given". It cannot be typed, as "--trouble-close=-1" is refused below, so
  // the two cases stay distinct.
  EXPECT_EQ(ParseCommandLine({}, false).troubleCloseSeconds, -1);
  EXPECT_EQ(ParseCommandLine({"--trouble-close=0"}, false).troubleCloseSeconds, 0);
  EXPECT_EQ(ParseCommandLine({"--trouble-close=60"}, false).troubleCloseSeconds, 60);
  for (const char* wrong : {"--trouble-close=", "--trouble-close=-1", "--trouble-close=1.5", "--trouble-close=86401",
                            "--trouble-close=nie"}) {
    const CommandLine line = ParseCommandLine({wrong}, false);
    EXPECT_EQ(line.action, Action::kRefused) << wrong;
    EXPECT_NE(line.refusal.find("--trouble-close="), std::string::npos) << line.refusal;
  }
}

TEST(ParseCommandLine, TheRefusalNamesWhatWasNotUnderstood) {
  const std::string refusal = ParseCommandLine({"--unsinn"}, false).refusal;
  // rfind with position 0 finds the text only at the very start. The newline in it also proves
  // that nothing follows the argument on that line.
  EXPECT_EQ(refusal.rfind("Unbekannte Angabe auf der Befehlszeile: --unsinn\n", 0), 0u) << refusal;
  EXPECT_NE(refusal.find("Aufruf: kavelin"), std::string::npos);
}

// The message box under Windows has a proportional font: columns lined up with
// blanks come out ragged there, so the box gets its own layout of the same text.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  // Extraction skips blanks and line breaks alike, so two texts that differ only in layout give
  // equal lists.
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  // Empty lines are kept as empty strings; a newline at the end of the text adds no further line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(HelpBoxText, SaysEveryWordOfTheHelpInItsOrderWithoutColumns) {
  EXPECT_EQ(Words(HelpBoxText()), Words(HelpText()));
  for (const std::string& line : Lines(HelpBoxText())) {
    const std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos) continue;
    EXPECT_LE(at, 4u) << line;
    // "1  config.sup ..." and "0  alles ..." keep their number apart; nothing
    // else is spaced out to a column.
    const std::size_t gap = line.find("   ", at);
    // The search begins at the first character that is no blank, so an indentation of four does
    // not count. Two blanks after a number pass, three in a row fail.
    EXPECT_EQ(gap, std::string::npos) << line;
  }
}

TEST(HelpBoxText, PutsEachOptionOnItsOwnLineAndWhatItDoesJoinedBelow) {
  const std::vector<std::string> lines = Lines(HelpBoxText());
  for (const char* option : {"--ini=DATEI", "--log=DATEI", "--timeout=SEKUNDEN", "--trouble-close=SEKUNDEN",
                             "--event-log=all", "--dry-run", "--no-window", "--help", "--version"}) {
    // Matches a whole line: an option that is indented, or has its description beside it, is not
    // found.
    const auto term = std::find(lines.begin(), lines.end(), option);
    ASSERT_NE(term, lines.end()) << option;
    // Must stop the test, since term[1] below would otherwise read past the last line.
    ASSERT_NE(term + 1, lines.end()) << option;
    EXPECT_EQ(term[1].rfind("    ", 0), 0u) << option << ": " << term[1];
    // Together with the check above this means exactly four blanks: at least four there, and no
    // fifth here.
    EXPECT_NE(term[1].substr(4, 1), " ") << term[1];
  }
  // A description that ran over two lines of the console is one line here.
  const auto ini = std::find(lines.begin(), lines.end(), "--ini=DATEI");
  ASSERT_NE(ini, lines.end());
  // ini[1] needs no check of its own: the loop has already asserted that a line follows this
  // option.
  EXPECT_NE(ini[1].find("z. B. eine zentrale Datei"), std::string::npos) << ini[1];
}

TEST(HelpText, TellsEveryExitStatusAndTheBackups) {
  const std::string help = HelpText();
  // The leading newline ties each status number to the start of a line, so the same digit within a
  // sentence does not satisfy the check.
  for (const char* part : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "--log=DATEI", ".bak", "kavelin.ini",
                           "--trouble-close=SEKUNDEN", "  8  Trailverzeichnis"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace kavelin
