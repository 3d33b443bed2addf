// Settings files written on Windows are in the ANSI code page.
#include <gtest/gtest.h>

#include "platform/wide_text_win32.h"
#include "settings/readfile.h"
#include "support/run_fixture.h"

namespace kavelin {
namespace {

// The expected texts below are what code page 1252 (Western Europe) holds.
bool Western() { return GetACP() == 1252; }

// `utf8` in the ANSI code page, as an editor on the workstation saves it.
std::string Ansi(const std::string& utf8) {
  std::wstring wide = WideFromUtf8(utf8).value();
  int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), size, nullptr, nullptr);
  return ansi;
}

struct EncodedLine {
  const char* name;
  std::string bytes;     // the whole file
  std::string expected;  // line 1, UTF-8
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const EncodedLine& c, std::ostream* out) { *out << c.name; }

class EncodedLineTest : public ::testing::TestWithParam<EncodedLine> {};

TEST_P(EncodedLineTest, IsReadAsUtf8) {
  if (!Western()) GTEST_SKIP() << "code page " << GetACP();
  testing::TempTree tree;
  tree.Write("kavelin.ini", GetParam().bytes);
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  EXPECT_EQ(ReadNthLine(1, tree.Path("kavelin.ini"), *fs), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodedLineTest,
    ::testing::Values(EncodedLine{"AnsiUmlauts", "\xE4 \xF6 \xFC \xDF\r\n", "ä ö ü ß"},
                      EncodedLine{"AnsiCapitals", "\xC4\xD6\xDC\r\n", "ÄÖÜ"},
                      EncodedLine{"AnsiPath", "C:\\K\xF6nig\\config.pro\r\n", "C:\\König\\config.pro"},
                      EncodedLine{"AnsiUmlautBeforeSign", "\xFC\xA7\r\n", "ü§"},
                      EncodedLine{"Utf8WithoutMark",
                                  "C:\\Gr\xC3\xB6\xC3\x9F"
                                  "e\r\n",
                                  "C:\\Größe"},
                      EncodedLine{"Utf8WithMark",
                                  "\xEF\xBB\xBF"
                                  "C:\\S\xC3\xBC"
                                  "d\r\n",
                                  "C:\\Süd"},
                      EncodedLine{"HalfAMarkIsAnsi", "\xEF\xBBx\r\n", "ï»x"},
                      EncodedLine{"PlainAscii", "\\\\server\\cad\\config.sup\r\n", "\\\\server\\cad\\config.sup"}),
    [](const ::testing::TestParamInfo<EncodedLine>& info) { return info.param.name; });

// A workstation whose settings, saved in ANSI, name folders with umlauts.
class AnsiSettingsRun : public testing::RunFixture {};

TEST_F(AnsiSettingsRun, UpdatesFilesInFoldersWithUmlauts) {
  if (!Western()) GTEST_SKIP() << "code page " << GetACP();
  const std::string f = "Konstruktion/Größenänderung Süd";
  std::string ini;
  for (const std::string& line : LayWorkstationIn(f)) ini += Ansi(line) + "\r\n";
  tree.Write("app/kavelin.ini", ini);
  ASSERT_TRUE(Run());
  ExpectWorkstationInStep(f);
  EXPECT_TRUE(boxes.prompts.empty());
  EXPECT_EQ(window.log.back(), "ok.");
}

}  // namespace
}  // namespace kavelin
