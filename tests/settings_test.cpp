#include <gtest/gtest.h>

#include <filesystem>

#include "settings/readfile.h"
#include "settings/settings_file.h"
#include "support/fault_file_system.h"
#include "support/process.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

using testing::FaultFileSystem;
using testing::FileOp;
using testing::TempTree;

struct LineCase {
  const char* name;
  std::string content;
  std::int32_t n;
  std::string expected;
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class ReadNthLineTest : public ::testing::TestWithParam<LineCase> {};

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST_P(ReadNthLineTest, ReturnsTheLine) {
  TempTree tree;
  tree.Write("kavelin.ini", GetParam().content);
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  EXPECT_EQ(ReadNthLine(GetParam().n, tree.Path("kavelin.ini"), *fs), GetParam().expected);
}

const std::string kThree = "erste\r\nzweite\r\ndritte\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadNthLineTest,
    ::testing::Values(
        LineCase{"ThirdOfThree", kThree, 3, "dritte"}, LineCase{"FirstOfThree", kThree, 1, "erste"},
        LineCase{"FourthOfThree", kThree, 4, ""}, LineCase{"EighthOfThree", kThree, 8, ""},
        LineCase{"EmptyFile", "", 1, ""}, LineCase{"EmptyFileEighth", "", 8, ""},
        LineCase{"EmptySecondLine", "a\r\n\r\nc\r\n", 2, ""},
        LineCase{"AfterEmptySecondLine", "a\r\n\r\nc\r\n", 3, "c"},
        LineCase{"TrailingBlanksKept", "a\r\n  C:\\cad\\config.pro  \r\n", 2, "  C:\\cad\\config.pro  "},
        LineCase{"ZeroNeverMatches", kThree, 0, ""}, LineCase{"NegativeNeverMatches", kThree, -1, ""},
        LineCase{"LoneLfEndsALine", "a\nb\nc", 2, "b"}, LineCase{"MixedLineEnds", "a\r\nb\nc\r\n", 3, "c"},
        LineCase{"LastLineWithoutEnd", "a\r\nlast", 2, "last"},
        LineCase{"LoneCrStaysInValue", "a\rb\r\nc\r\n", 1, "a\rb"},
        LineCase{"ByteOrderMarkDropped", "\xEF\xBB\xBFserver\r\n", 1, "server"},
        LineCase{"ByteOrderMarkOnlyAtStart",
                 "a\r\n\xEF\xBB\xBF"
                 "b\r\n",
                 2,
                 "\xEF\xBB\xBF"
                 "b"},
        LineCase{"LongestLine", std::string(32767, 'x') + "\r\nb", 2, "b"},
        LineCase{"LongestLineOfUmlauts", Repeated("\xC3\xA4", 32767) + "\r\nb", 2, "b"},
        // The CR of the line end is no character of the line.
        LineCase{"LongestLineOfFourByteCharacters", Repeated("\xF0\x9F\x98\x80", 32767) + "\r\nb", 2, "b"},
        // Notepad's "Unicode": UTF-16 little-endian with its mark; umlauts
        // arrive as UTF-8, as every other line does.
        LineCase{"Utf16LittleEndian", std::string("\xFF\xFEs\0\r\0\n\0M\0\xFC\0l\0l\0\r\0\n\0", 20), 2, "M\xC3\xBCll"},
        LineCase{"Utf16BigEndian", std::string("\xFE\xFF\0a\0\r\0\n\0\xDF\0\r\0\n", 14), 2, "\xC3\x9F"},
        LineCase{"Utf16SurrogatePair", std::string("\xFF\xFE\x3D\xD8\x00\xDE\n\0", 8), 1, "\xF0\x9F\x98\x80"},
        LineCase{"Utf16MarkOnly", "\xFF\xFE", 1, ""}, LineCase{"OneByteFile", "a", 1, "a"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Which lines a settings file lacks, or leaves empty where a file must be named.
TEST(ReadSettings, NotesMissingAndEmptyLines) {
  struct Case {
    std::string content;
    std::vector<int> missing;
    std::vector<int> empty;
    std::string described;
  };
  const Case cases[] = {
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n", {}, {}, "."},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\n\r\n", {}, {}, "."},  // 7 and 8 may be empty
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", {8}, {}, "Zeile 8 fehlt."},
      {"1\r\n\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", {}, {2}, "Zeile 2 ist leer."},
      {"\r\n2\r\n3\r\n", {4, 5, 6, 7, 8}, {1}, "Zeilen 4, 5, 6, 7 und 8 fehlen; Zeile 1 ist leer."},
  };
  TempTree tree;
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  for (const Case& c : cases) {
    tree.Write("kavelin.ini", c.content);
    SettingsGaps gaps;
    Settings settings = ReadSettings(tree.Path("kavelin.ini"), *fs, &gaps);
    EXPECT_EQ(gaps.missing, c.missing) << c.content;
    EXPECT_EQ(gaps.empty, c.empty) << c.content;
    EXPECT_EQ(gaps.Describe(), c.described) << c.content;
    EXPECT_EQ(settings.serverPro, c.content.find("2") != std::string::npos ? "2" : "") << c.content;
  }
}

// An editor saving kavelin.ini in place while a start reads it: the start
// has the lines of one version, never the first lines of one and the last
// of the other.
// An editor saves by writing a new file and renaming it over the old one,
// here between two reads of a file larger than one read: the settings come
// from the one version that was opened, never from two (where the system
// refuses the rename while the file is open, the save fails instead).
TEST(ReadSettings, ReadsOneVersionOfTheFile) {
  TempTree tree;
  std::string first, second;
  const std::string padding(1000, 'x');
  for (int n = 1; n <= 8; ++n) {
    first += "alt" + std::to_string(n) + padding + "\r\n";
    second += "neu" + std::to_string(n) + padding + "\r\n";
  }
  tree.Write("kavelin.ini", first);
  std::unique_ptr<FileSystem> real = MakeRealFileSystem();
  FaultFileSystem fs(*real);
  bool saved = false;
  fs.beforeCall = [&](const testing::FileCall& call) {
    if (call.op == FileOp::Read && !saved && fs.Count(FileOp::Read) > 1) {
      saved = true;
      tree.Write("kavelin.ini.neu", second);
      // Windows may keep the name of a file that is open: the save then fails.
      std::error_code refused;
      std::filesystem::rename(tree.Path("kavelin.ini.neu"), tree.Path("kavelin.ini"), refused);
      if (refused) std::filesystem::remove(tree.Path("kavelin.ini.neu"));
    }
  };
  SettingsGaps gaps;
  Settings settings = ReadSettings(tree.Path("kavelin.ini"), fs, &gaps);
  EXPECT_TRUE(saved);
  EXPECT_EQ(settings.serverSup, "alt1" + padding);
  EXPECT_EQ(settings.trailDir, "alt8" + padding);
  EXPECT_EQ(fs.Count(FileOp::OpenForInput), 1);
}

TEST(ReadNthLine, ReadsTheFileAnewAtEveryCall) {
  TempTree tree;
  tree.Write("kavelin.ini", "alt\r\n");
  std::unique_ptr<FileSystem> real = MakeRealFileSystem();
  FaultFileSystem fs(*real);
  EXPECT_EQ(ReadNthLine(1, tree.Path("kavelin.ini"), fs), "alt");
  tree.Write("kavelin.ini", "neu\r\n");
  EXPECT_EQ(ReadNthLine(1, tree.Path("kavelin.ini"), fs), "neu");
  EXPECT_EQ(fs.Count(FileOp::OpenForInput), 2);
}

// No line is longer than a path can be: a file without line ends (a link to
// a device, a log written into kavelin.ini) is a settings error, and memory
// stays bounded.
TEST(ReadNthLine, ALineThatCannotBeAPathIsAnError) {
  TempTree tree;
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  struct Case {
    std::string content;
    std::int32_t n;
    std::string reason;
  };
  const Case cases[] = {
      {std::string(32768, 'x') + "\r\nb\r\n", 2, "Zeile 1 ist länger als 32767 Zeichen"},
      {"a\r\n" + std::string(40000, 'x'), 2, "Zeile 2 ist länger als 32767 Zeichen"},
      {"a\r\n" + std::string(40000, 'x'), 8, "Zeile 2 ist länger als 32767 Zeichen"},
      {std::string(200000, '\x80'), 1, "Zeile 1 ist länger als 32767 Zeichen"},  // bytes, not characters
      // Lines that cannot be paths: a NUL would cut the path short.
      {std::string("a\r\nC:\\cad\0x\\config.sup\r\n", 21), 2, "Zeile 2 enthält ein NUL-Zeichen"},
      {std::string("\xFF\xFE\x3D\xD8x\0", 6), 1, "Zeile 1 ist kein gültiger Text (UTF-8 oder UTF-16)"},
      {std::string("\xFF\xFE"
                   "a\0\r\0\n\0\x00\xDC\r\0\n\0",
                   14),
       2, "Zeile 2 ist kein gültiger Text (UTF-8 oder UTF-16)"},
      {"\xEF\xBB\xBF"
       "a\r\nM\xFCller\r\n",
       2, "Zeile 2 ist kein gültiger Text (UTF-8 oder UTF-16)"},
  };
  for (const Case& c : cases) {
    tree.Write("kavelin.ini", c.content);
    try {
      ReadNthLine(c.n, tree.Path("kavelin.ini"), *fs);
      ADD_FAILURE() << "no error for line " << c.n;
    } catch (const SettingsError& error) {
      EXPECT_EQ(error.Reason(), c.reason);
    }
  }
  // A long line after the wanted one is never read.
  tree.Write("kavelin.ini", "a\r\n" + std::string(40000, 'x'));
  EXPECT_EQ(ReadNthLine(1, tree.Path("kavelin.ini"), *fs), "a");
}

TEST(ReadNthLine, MissingOrUnreadableFileThrowsWithTheReason) {
  TempTree tree;
  std::unique_ptr<FileSystem> real = MakeRealFileSystem();
  try {
    ReadNthLine(1, tree.Path("fehlt.ini"), *real);
    FAIL() << "no error";
  } catch (const SettingsError& error) {
    EXPECT_EQ(error.Path(), tree.Path("fehlt.ini"));
    EXPECT_EQ(error.Reason(), "Datei oder Verzeichnis nicht gefunden");
  }
  tree.Write("kavelin.ini", "a\r\n");
  FaultFileSystem fs(*real);
  fs.Fail(FileOp::Read);
  EXPECT_THROW(ReadNthLine(1, tree.Path("kavelin.ini"), fs), SettingsError);
}

TEST(ReadNthLine, LeavesNoFileOpen) {
  TempTree tree;
  tree.Write("kavelin.ini", kThree);
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  long before = testing::OpenFileCount();
  for (int i = 0; i < 50; ++i) ReadNthLine(i % 10, tree.Path("kavelin.ini"), *fs);
  EXPECT_EQ(testing::OpenFileCount(), before);
}

}  // namespace
}  // namespace kavelin
