// The dry run: it tells what a start would do, and touches nothing.
#include "run/dry_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths.h"
#include "support/run_fixture.h"

namespace kavelin {
namespace {

using testing::FileOp;

// Every name under the tree with its kind, size, last-write time and bytes.
std::string Snapshot(const testing::TempTree& tree) {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(testing::FsPath(tree.Path()))) {
    std::string line = entry.path().generic_string();
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      line += " " + std::to_string(entry.file_size()) + " " +
              std::to_string(entry.last_write_time().time_since_epoch().count()) + " " + bytes.str();
    } else {
      line += " /";
    }
    entries.push_back(line);
  }
  // A directory is listed in no particular order, so the entries are sorted before two snapshots
  // can be compared as text.
  std::sort(entries.begin(), entries.end());
  std::string all;
  for (const std::string& entry : entries) all += entry + "\n";
  return all;
}

// The value stays set for the rest of the test process and replaces one already there, so a test
// takes a name of its own.
void SetVariable(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value.c_str());
#else
  setenv(name.c_str(), value.c_str(), 1);
#endif
}

class DryRunTest : public testing::RunFixture {
 protected:
  // The dry run's lines and status; the tree must be exactly as before.
  RunStatus DryRunLeavingAllAlone() {
    const std::string before = Snapshot(tree);
    transcript = testing::RecordingTranscript();
    RunContext context{fs,
                       window,
                       boxes,
                       {tree.Path("app"), {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}, &transcript}};
    const RunStatus result = DryRun(context);
    EXPECT_EQ(Snapshot(tree), before);
    for (FileOp op : {FileOp::Copy, FileOp::MakeDirectory, FileOp::Delete, FileOp::CreateEmpty}) {
      EXPECT_EQ(fs.Count(op), 0) << testing::FileOpName(op);
    }
    EXPECT_TRUE(window.log.empty());
    EXPECT_TRUE(boxes.prompts.empty());
    return result;
  }
  bool Told(const std::string& part) const {
    return std::any_of(transcript.lines.begin(), transcript.lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }
};

TEST_F(DryRunTest, TypicalStartTellsEachDecisionWithItsPathsAndStamps) {
  LayTypicalTree();
  const std::string sup = tree.Path("local/text/config.sup"), pro = tree.Path("local/text/config.pro");
  EXPECT_EQ(DryRunLeavingAllAlone(), RunStatus::kDone);
  // The server's stamp 20261201100000 is the larger of the two, so the local file is told as
  // replaced and kept as .bak.
  EXPECT_TRUE(Told("  " + sup + ": Server 20261201100000, lokal 20261115093012; ein Start überschreibt sie mit " +
                   tree.Path("server/config.sup") + "; die bisherige bleibt als " + sup + ".bak."));
  // The start's own lines, with why it does what it does.
  EXPECT_TRUE(Told("config.sup schreiben..."));
  EXPECT_TRUE(Told("  ein Start ersetzt sie: die Datei auf dem Server ist neuer."));
  EXPECT_TRUE(Told("  " + pro + ": Server 20261201100000, lokal 20261115093012; ein Start überschreibt sie mit " +
                   tree.Path("server/config.pro") + "; die bisherige bleibt als " + pro + ".bak."));
  EXPECT_TRUE(Told("20261003081542  20261003081542"));
  EXPECT_TRUE(Told("  ein Start lässt sie: sie ist auf dem Stand."));
  EXPECT_TRUE(Told("  " + tree.Path("work/plot/") + ": 1 Datei."));
  EXPECT_EQ(transcript.lines.back(), "Ein Start endete voraussichtlich mit Rückgabewert 0.");
  // What a real start then does agrees.
  ASSERT_TRUE(Run());
  // The dry run left the old files in place, so this content and the .bak can only come from the
  // real start.
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neu\n");
  EXPECT_TRUE(tree.Exists("local/text/config.sup.bak"));
}

// A change told as made is seen by what follows: a config.pro the start
// creates is in step when the pair is compared, and a fallback it creates
// is empty.
TEST_F(DryRunTest, FirstStartWithNothingLocalTellsWhatWouldBeMade) {
  const std::vector<std::string> lines = LayWorkstationIn("ws");
  WriteSettings(lines);
  tree.Write("ws/plot/p.plt", "p");
  // The trail line now names a folder that is not there, so a start has to turn to fallback/trail;
  // the plot folder exists and needs no fallback.
  std::filesystem::remove_all(testing::FsPath(tree.Path("ws/trail")));
  EXPECT_EQ(DryRunLeavingAllAlone(), RunStatus::kDoneWithTrouble);  // the trail fallback
  EXPECT_TRUE(Told("  " + tree.Path("ws/local/config.sup") + ": ein Start legt sie aus " +
                   tree.Path("ws/server/config.sup") + " an."));
  EXPECT_TRUE(Told("Datei config.pro(home) wird angelegt "));
  EXPECT_TRUE(Told("  " + tree.Path("ws/local/home.pro") + ": ein Start legt sie aus " +
                   tree.Path("ws/server/home.pro") + " an."));
  // Nothing lies at ws/local/home.pro on disk. The local stamp is that of the creation told
  // before, which takes over the server's time.
  EXPECT_TRUE(Told("20261001100000  20261001100000"));
  EXPECT_TRUE(Told("Trail-Verzeichnis " + WithoutTrailingSeparator(tree.Path("fallback/trail/")) +
                   " -> config.pro muß angepaßt werden !"));
  EXPECT_TRUE(Told("  " + tree.Path("fallback/trail/") + ": ein Start legt das Verzeichnis an."));
  // Counted as empty although the folder does not exist: the count follows the told creation, not
  // the disk.
  EXPECT_TRUE(Told("  " + tree.Path("fallback/trail/") + ": 0 Dateien."));
  EXPECT_FALSE(tree.Exists("fallback/trail"));
}

// A new user's first login: the home config.pro's folders are not there
// yet. The dry run tells each folder a start makes and the file made in
// it, and predicts a good end; the start then does just that.
TEST_F(DryRunTest, MissingFoldersOfALocalFileAreToldAndThenMade) {
  LayTypicalTree();
  std::vector<std::string> settings = StandardSettings();
  settings[5] = tree.Path("local/neu/proe/config.pro");
  WriteSettings(settings);
  EXPECT_EQ(DryRunLeavingAllAlone(), RunStatus::kDone);
  EXPECT_TRUE(Told("  " + tree.Path("local/neu") + ": ein Start legt das Verzeichnis an."));
  EXPECT_TRUE(Told("  " + tree.Path("local/neu/proe") + ": ein Start legt das Verzeichnis an."));
  EXPECT_TRUE(Told("  " + tree.Path("local/neu/proe/config.pro") + ": ein Start legt sie aus " +
                   tree.Path("server/home/config.pro") + " an."));
  ASSERT_TRUE(Run());
  EXPECT_EQ(status, RunStatus::kDone);
  EXPECT_EQ(tree.Read("local/neu/proe/config.pro"), "home\n");
  EXPECT_NE(std::find(window.log.begin(), window.log.end(), "Ordner " + tree.Path("local/neu/proe") + " angelegt."),
            window.log.end())
      << ::testing::PrintToString(window.log);
}

TEST_F(DryRunTest, MissingSettingsFileIsNotCreated) {
  // An empty settings file names nothing to copy, so the start that creates it also stops.
  EXPECT_EQ(DryRunLeavingAllAlone(), RunStatus::kStopped);
  EXPECT_FALSE(tree.Exists("app/kavelin.ini"));
  EXPECT_TRUE(Told("  " + tree.Path("app/kavelin.ini") + ": ein Start legt sie leer an."));
  EXPECT_TRUE(Told("Abbruch: es wurde nichts kopiert."));
}

TEST_F(DryRunTest, FullPlotDirectoryIsCountedNotEmptied) {
  LayTypicalTree();
  // p0 to p119 are 120 files; with the one LayTypicalTree lays there are 121, more than the 100 up
  // to which a start does not ask.
  for (int i = 0; i < 120; ++i) tree.Write("work/plot/p" + std::to_string(i) + ".plt", "p");
  EXPECT_EQ(DryRunLeavingAllAlone(), RunStatus::kDone);
  EXPECT_TRUE(Told("  " + tree.Path("work/plot/") + ": 121 Dateien."));
  EXPECT_TRUE(Told("Es gibt mehr als 100 temporäre Plotdateien. Sollen die Plotdateien jetzt gelöscht werden !"));
  EXPECT_TRUE(Told("  ein Start wartet hier auf Ja oder Nein; der Probelauf nimmt Nein."));
  // Nein is not trouble: the files stay and the status is still kDone.
  EXPECT_FALSE(Told("lösche Plotdateien..."));
}

// What stops a start stops the dry run's answer too, and a server file that
// is missing costs a start its status 0.
TEST_F(DryRunTest, TellsTheStatusAStartWouldEndWith) {
  LayTypicalTree();
  std::filesystem::remove(testing::FsPath(tree.Path("server/home/config.pro")));
  EXPECT_EQ(DryRunLeavingAllAlone(), RunStatus::kDoneWithTrouble);
  EXPECT_TRUE(Told("Datei config.pro(home) auf Server nicht vorhanden "));
  std::vector<std::string> seven = StandardSettings();
  seven.pop_back();
  WriteSettings(seven);
  // The server file removed above is still missing, but the incomplete settings file weighs more:
  // kStopped, not kDoneWithTrouble.
  EXPECT_EQ(DryRunLeavingAllAlone(), RunStatus::kStopped);
  EXPECT_TRUE(Told("ist unvollständig: Zeile 8 fehlt."));
}

TEST_F(DryRunTest, ShowsEachLineAsWrittenAndAsUsed) {
  LayTypicalTree();
  SetVariable("KAVELIN_TEST_TREE", tree.Path("server"));
  std::vector<std::string> lines = StandardSettings();
  // Cutting the server folder off the full path leaves the rest with its separators, so the line
  // reads %KAVELIN_TEST_TREE%/home/config.pro and expands back to the full path. Index 2 is told
  // as Zeile 3, as lines are numbered from 1.
  lines[2] = "%KAVELIN_TEST_TREE%" + tree.Path("server/home/config.pro").substr(tree.Path("server").size());
  WriteSettings(lines);
  EXPECT_EQ(DryRunLeavingAllAlone(), RunStatus::kDone);
  EXPECT_TRUE(Told("Zeile 3: " + tree.Path("server/home/config.pro") + "  (in der Datei: " + lines[2] + ")"));
}

}  // namespace
}  // namespace kavelin
