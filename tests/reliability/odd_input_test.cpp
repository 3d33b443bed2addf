// Starts with paths and settings that a site may really have, or get wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include "run/run_log.h"
#include "support/process.h"
#include "support/run_fixture.h"

namespace kavelin {
namespace {

using Lines = std::vector<std::string>;

class OddInputTest : public testing::RunFixture {
 protected:
  bool Logged(const std::string& line) {
    return std::find(window.log.begin(), window.log.end(), line) != window.log.end();
  }
};

struct OddPath {
  const char* name;
  std::string folder;  // where server and local files lie instead
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const OddPath& c, std::ostream* out) { *out << c.name; }

class OddPathTest : public OddInputTest, public ::testing::WithParamInterface<OddPath> {};

TEST_P(OddPathTest, SyncsAsUsual) {
  const std::string f = GetParam().folder;
  WriteSettings(LayWorkstationIn(f));
  ASSERT_TRUE(Run());
  ExpectWorkstationInStep(f);
  EXPECT_TRUE(boxes.prompts.empty());
}

std::vector<OddPath> OddPaths() {
  std::vector<OddPath> paths{{"Blanks", "Pro E/Eigene Dateien"},
                             {"Umlauts", "Konstruktion/Größenänderung Süd"},
                             {"ThreeHundredCharacters", std::string(150, 'a') + "/" + std::string(150, 'b')}};
  // Windows cannot keep such names at all.
  if (testing::NamesKeepTrailingBlanks()) paths.push_back({"TrailingBlanks", "ordner /mit blank "});
  return paths;
}

INSTANTIATE_TEST_SUITE_P(Paths, OddPathTest, ::testing::ValuesIn(OddPaths()),
                         [](const ::testing::TestParamInfo<OddPath>& info) { return info.param.name; });

TEST_F(OddInputTest, DirectoryWhereAFileBelongsIsReportedAndLeftAlone) {
  LayTypicalTree();
  std::filesystem::remove(tree.Path("local/text/config.pro"));
  tree.Write("local/text/config.pro/inhalt.txt", "bleibt");
  std::filesystem::remove(tree.Path("server/config.sup"));
  tree.MakeDir("server/config.sup");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Logged("Datei config.sup auf Server nicht vorhanden "));
  EXPECT_EQ(tree.Read("local/text/config.pro/inhalt.txt"), "bleibt");
  EXPECT_EQ(tree.Read("local/text/config.sup"), "sup alt\n");
  EXPECT_EQ(window.log.back(), kEndedWithTroubleLine);
}

TEST_F(OddInputTest, FileWhereADirectoryBelongsFallsBack) {
  LayTypicalTree();
  std::filesystem::remove_all(tree.Path("work/plot"));
  tree.Write("work/plot", "eine Datei");
  Lines settings = StandardSettings();
  settings[6] = tree.Path("work/plot");
  WriteSettings(settings);
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Read("work/plot"), "eine Datei");
  EXPECT_EQ(boxes.prompts.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(tree.Path("fallback/plot")));
}

TEST_F(OddInputTest, ServerAndLocalTheSameFileLosesNothing) {
  LayTypicalTree();
  Lines settings = StandardSettings();
  settings[3] = settings[0];
  settings[4] = settings[1];
  WriteSettings(settings);
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Read("server/config.sup"), "sup neu\n");
  EXPECT_EQ(tree.Read("server/config.pro"), "pro neu\n");
  EXPECT_EQ(tree.WriteTime("server/config.pro"), "2026-12-01 10:00:00");
  EXPECT_EQ(tree.Listing("server"), "config.pro config.sup home");
}

TEST_F(OddInputTest, GarbageSettingsAreJustPathsThatDoNotExist) {
  LayTypicalTree();
  std::string garbage("\xff\r\r\n\xEF\xBB\n", 7);
  garbage += std::string(30000, '\x01') + "\n*?<>|\"\n\x7f\n\t\n ?\n\\\\\n%TEMP%\n";
  tree.Write("app/kavelin.ini", garbage);
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Logged("Datei config.sup auf Server nicht vorhanden "));
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
  EXPECT_EQ(window.log.back(), kEndedWithTroubleLine);
}

// Lines that cannot be paths stop the run before anything is touched: a NUL
// would cut line 4 short, and a backup might then be renamed onto its file.
TEST_F(OddInputTest, ALineThatCannotBeAPathStopsTheRunBeforeAnyCopy) {
  LayTypicalTree();
  Lines settings = StandardSettings();
  settings[3] = tree.Path("local/text/config.sup") + '\0' + ".bak";
  WriteSettings(settings);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Die Einstellungsdatei " + tree.Path("app/kavelin.ini") +
                     " kann nicht gelesen werden: Zeile 4 enthält ein NUL-Zeichen"));
  EXPECT_EQ(tree.Read("local/text/config.sup"), "sup alt\n");
  EXPECT_EQ(tree.Listing("local/text"), "config.pro config.sup");
}

// A local line that names a server file of another line (the same file by
// another spelling or a link) would overwrite the server's master: the run
// refuses the settings and names both lines.
TEST_F(OddInputTest, ALocalLineNamingAnotherLinesServerFileStopsTheRun) {
  LayTypicalTree();
  Lines settings = StandardSettings();
  settings[4] = tree.Path("server/home/../config.sup");
  WriteSettings(settings);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Die Einstellungsdatei " + tree.Path("app/kavelin.ini") +
                     " ist falsch eingerichtet: Zeile 5 (die lokale config.pro) nennt dieselbe Datei wie Zeile 1 "
                     "(die config.sup auf dem Server)."));
  EXPECT_EQ(tree.Read("server/config.sup"), "sup neu\n");
  EXPECT_EQ(tree.WriteTime("server/config.sup"), "2026-12-01 10:00:00");
  EXPECT_EQ(tree.Read("local/text/config.sup"), "sup alt\n");
  EXPECT_EQ(tree.Listing("server"), "config.pro config.sup home");
}

// Two local lines naming one file would have config.sup written over a
// config.pro at every start: refused before anything is copied, whether the
// file is there yet or not, and by another spelling too.
struct TwoLocalLines {
  const char* name;
  int line;  // index of the line that repeats `other`
  int other;
  bool present;  // the file they name is there
  bool respelled;
};
void PrintTo(const TwoLocalLines& c, std::ostream* out) { *out << c.name; }

class TwoLocalLinesTest : public OddInputTest, public ::testing::WithParamInterface<TwoLocalLines> {};

TEST_P(TwoLocalLinesTest, StopTheRunBeforeAnyCopy) {
  const TwoLocalLines c = GetParam();
  LayTypicalTree();
  Lines settings = StandardSettings();
  // The file the other line names as it stands, or a new one in its folder.
  const std::string folder = c.other == 5 ? "local/home/" : "local/text/";
  const std::string name = c.present ? std::string(c.other == 3 ? "config.sup" : "config.pro") : "neu.pro";
  settings[c.other] = tree.Path(folder + name);
  settings[c.line] = tree.Path(c.respelled ? "local/text/../" + folder.substr(6) + name : folder + name);
  WriteSettings(settings);
  EXPECT_FALSE(Run());
  const char* what[] = {"", "", "", "die lokale config.sup", "die lokale config.pro", "die lokale config.pro(home)"};
  const int later = std::max(c.line, c.other), earlier = std::min(c.line, c.other);
  EXPECT_TRUE(Logged("Die Einstellungsdatei " + tree.Path("app/kavelin.ini") + " ist falsch eingerichtet: Zeile " +
                     std::to_string(later + 1) + " (" + what[later] + ") nennt dieselbe Datei wie Zeile " +
                     std::to_string(earlier + 1) + " (" + what[earlier] + ")."))
      << ::testing::PrintToString(window.log);
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
  EXPECT_EQ(tree.Read("local/text/config.sup"), "sup alt\n");
  EXPECT_EQ(tree.Listing("local/text"), "config.pro config.sup");
  EXPECT_EQ(tree.Listing("local/home"), "config.pro");
  EXPECT_EQ(status, RunStatus::kStopped);
}

INSTANTIATE_TEST_SUITE_P(Lines, TwoLocalLinesTest,
                         ::testing::Values(TwoLocalLines{"SupAndPro", 3, 4, true, false},
                                           TwoLocalLines{"SupAndHome", 3, 5, true, false},
                                           TwoLocalLines{"ProAndHome", 5, 4, true, false},
                                           TwoLocalLines{"ProAndHomeRespelled", 5, 4, true, true},
                                           TwoLocalLines{"SupAndProNotThereYet", 4, 3, false, false},
                                           TwoLocalLines{"ProAndHomeNotThereYetRespelled", 5, 4, false, true}),
                         [](const ::testing::TestParamInfo<TwoLocalLines>& info) { return info.param.name; });

TEST_F(OddInputTest, PlotDirectoryWithAHundredThousandFiles) {
  if (testing::RunsUnderWine()) GTEST_SKIP() << "Wine takes quadratic time to create the files";
  LayTypicalTree();
  for (int i = 0; i < 100000; ++i) {
    std::FILE* f = std::fopen(tree.Path("work/plot/f" + std::to_string(i)).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  boxes.answers = {kAnswerYes};
  ASSERT_TRUE(Run());
  EXPECT_EQ(window.listing.size(), 1u);  // the trail row's
  EXPECT_EQ(tree.Listing("work/plot"), "");
}

}  // namespace
}  // namespace kavelin
