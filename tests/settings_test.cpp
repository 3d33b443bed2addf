#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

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

// An editor saving kavelin.ini in place, again and again, while starts read
// it: each start has the lines of one version, old or new, never lines of
// both and never a line cut short (a folder that neither version names); or
// it stops, saying that the file is being saved.
TEST(ReadSettings, ReadsOneVersionOfAFileSavedInPlace) {
  TempTree tree;
  std::string versions[2];
  for (int n = 1; n <= 8; ++n) {
    versions[0] += "alt" + std::to_string(n) + std::string(2000, 'a') + "\r\n";
    versions[1] += "neu" + std::to_string(n) + std::string(3000, 'n') + "\r\n";
  }
  tree.Write("kavelin.ini", versions[0]);
  std::atomic<bool> done{false};
  std::atomic<int> saves{0};
  std::thread editor([&] {
    for (int i = 1; !done; ++i) {
      // In place, in pieces, as an editor writes: truncated, then filled.
      std::ofstream out(testing::FsPath(tree.Path("kavelin.ini")), std::ios::binary | std::ios::trunc);
      if (!out) continue;  // held by a start that reads it (Windows)
      const std::string& text = versions[i % 2];
      for (std::size_t at = 0; at < text.size(); at += 4096) {
        out.write(text.data() + at, static_cast<std::streamsize>(std::min<std::size_t>(4096, text.size() - at)));
        out.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      out.close();
      ++saves;
      // Now and then long enough for a start to find the file still.
      std::this_thread::sleep_for(std::chrono::milliseconds(i % 2 == 0 ? 100 : 3));
    }
  });
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  int starts = 0, whole = 0, mixed = 0, refused = 0;
  // Two seconds of starts one after another, most of them in the middle of a save.
  const auto began = std::chrono::steady_clock::now();
  for (; starts < 100000 &&
         (std::chrono::steady_clock::now() - began < std::chrono::seconds(2) || starts < 6 || saves < 10 || whole < 3);
       ++starts) {
    SettingsGaps gaps;
    try {
      const Settings settings = ReadSettings(tree.Path("kavelin.ini"), *fs, &gaps);
      const std::string version = settings.serverSup.substr(0, 3);
      const std::string lines[8] = {settings.serverSup, settings.serverPro, settings.serverHome, settings.localSup,
                                    settings.localPro,  settings.localHome, settings.plotDir,    settings.trailDir};
      bool one = !gaps.Any();
      for (int n = 1; n <= 8; ++n) {
        one = one && lines[n - 1] == (version == "alt" ? "alt" + std::to_string(n) + std::string(2000, 'a')
                                                       : "neu" + std::to_string(n) + std::string(3000, 'n'));
      }
      EXPECT_TRUE(one) << "start " << starts << " read lines of more than one version, or a line cut short ("
                       << gaps.Describe() << ")";
      (one ? whole : mixed) += 1;
    } catch (const SettingsError& error) {
      EXPECT_EQ(error.Reason(), "die Datei ändert sich gerade (wird gespeichert)");
      ++refused;
    }
  }
  done = true;
  editor.join();
  EXPECT_EQ(mixed, 0);
  EXPECT_GE(whole, 3) << "of " << starts << " starts";
  EXPECT_GE(saves, 10);
  std::cout << starts << " starts during " << saves << " saves: " << whole << " read one version, " << refused
            << " were refused\n";
}

// A save in place whose second piece comes a moment after the first: a read
// between the two holds still all the same, and only the second look of a
// file changed moments ago finds that it is not one whole version yet.
TEST(ReadSettings, AFileWhoseSaveGoesOnAMomentLaterIsReadWhole) {
  TempTree tree;
  std::string lines;
  for (int n = 1; n <= 8; ++n) lines += "zeile" + std::to_string(n) + "\r\n";
  const std::size_t half = lines.find("zeile5");
  tree.Write("kavelin.ini", "alt\r\n");
  std::ofstream out(testing::FsPath(tree.Path("kavelin.ini")), std::ios::binary | std::ios::trunc);
  ASSERT_TRUE(out);
  out.write(lines.data(), static_cast<std::streamsize>(half));
  out.flush();
  std::thread editor([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    out.write(lines.data() + half, static_cast<std::streamsize>(lines.size() - half));
    out.close();
  });
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  SettingsGaps gaps;
  std::string error;
  try {
    const Settings settings = ReadSettings(tree.Path("kavelin.ini"), *fs, &gaps);
    EXPECT_EQ(settings.trailDir, "zeile8");
  } catch (const SettingsError& refused) {
    error = refused.Reason();
  }
  editor.join();
  // Refused as being saved is true too; the first half alone never is.
  if (error.empty()) {
    EXPECT_FALSE(gaps.Any()) << "the first piece of a save was taken for the file: " << gaps.Describe();
  } else {
    EXPECT_EQ(error, "die Datei ändert sich gerade (wird gespeichert)");
  }
}

TEST(ReadNthLine, ReadsTheFileAnewAtEveryCall) {
  TempTree tree;
  tree.Write("kavelin.ini", "alt\r\n");
  std::unique_ptr<FileSystem> real = MakeRealFileSystem();
  FaultFileSystem fs(*real);
  EXPECT_EQ(ReadNthLine(1, tree.Path("kavelin.ini"), fs), "alt");
  tree.Write("kavelin.ini", "neu\r\n");
  EXPECT_EQ(ReadNthLine(1, tree.Path("kavelin.ini"), fs), "neu");
  EXPECT_EQ(fs.Count(FileOp::ReadStill), 2);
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
  fs.Fail(FileOp::ReadStill);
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
