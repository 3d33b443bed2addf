#include <gtest/gtest.h>

#include "settings/readfile.h"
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
        LineCase{"ByteOrderMarkOnlyAtStart", "a\r\n\xEF\xBB\xBF" "b\r\n", 2, "\xEF\xBB\xBF" "b"},
        LineCase{"LongLine", std::string(100000, 'x') + "\r\nb", 2, "b"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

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
