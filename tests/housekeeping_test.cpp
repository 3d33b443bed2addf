#include "run/housekeeping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "run/run_log.h"
#include "support/housekeeping_fixture.h"
#include "support/process.h"

namespace kavelin {
namespace {

using Lines = std::vector<std::string>;
using testing::FileOp;
using testing::HousekeepingTest;
using testing::kPlotQuestion;
using testing::kTrailQuestion;

// The warning leaves its text in the log, as trouble, once it is clicked
// away, and on standard output once.
TEST_F(HousekeepingTest, FallbackWarningStaysInTheLogAndMarksTheRun) {
  LayTypicalTree();
  std::filesystem::remove_all(tree.Path("work/plot"));
  ASSERT_TRUE(Run());
  EXPECT_EQ(std::count(transcript.lines.begin(), transcript.lines.end(), PlotWarning()), 1);
  EXPECT_EQ(window.trouble, Lines{PlotWarning()});
  EXPECT_NE(std::find(window.log.begin(), window.log.end(), PlotWarning()), window.log.end());
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
}

TEST_F(HousekeepingTest, MissingDirectoryFallsBackAndCreatesTheFallback) {
  LayTypicalTree();
  std::filesystem::remove_all(tree.Path("work/plot"));
  ASSERT_TRUE(Run());
  EXPECT_EQ(boxes.prompts, Lines{PlotWarning()});
  EXPECT_TRUE(std::filesystem::is_directory(tree.Path("fallback/plot")));
  EXPECT_FALSE(tree.Exists("work/plot"));  // the configured one is never made
  EXPECT_EQ(fs.Count(FileOp::MakeDirectory), 1);
}

TEST_F(HousekeepingTest, MissingDirectoryWithPresentFallbackCreatesNothing) {
  LayTypicalTree();
  std::filesystem::remove_all(tree.Path("work/plot"));
  tree.MakeDir("fallback/plot");
  FillPlot(101, "fallback/plot/");
  boxes.answers = {kAnswerYes};
  ASSERT_TRUE(Run());
  EXPECT_EQ(boxes.prompts, (Lines{PlotWarning(), kPlotQuestion}));
  EXPECT_EQ(fs.Count(FileOp::MakeDirectory), 0);
  EXPECT_EQ(Count("fallback/plot"), 0u);  // emptied on Ja
}

struct ThresholdCase {
  const char* name;
  int files;
  int answer;
  bool asked;
  std::size_t left;
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const ThresholdCase& c, std::ostream* out) { *out << c.name; }

class ThresholdTest : public HousekeepingTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdTest, AsksAboveOneHundredAndDeletesOnJa) {
  if (GetParam().files > 10000 && testing::RunsUnderWine())
    GTEST_SKIP() << "Wine takes quadratic time to create the files";
  LayTypicalTree();
  std::filesystem::remove(tree.Path("work/plot/a.plt"));
  FillPlot(GetParam().files);
  boxes.answers = {GetParam().answer};
  ASSERT_TRUE(Run());
  EXPECT_EQ(boxes.prompts, GetParam().asked ? Lines{kPlotQuestion} : Lines{});
  if (GetParam().asked) {
    EXPECT_EQ(boxes.styles, std::vector<int>{kStyleYesNo});
  }
  EXPECT_EQ(Count("work/plot"), GetParam().left);
  long deleteLines = std::count(window.log.begin(), window.log.end(), std::string("lösche Plotdateien..."));
  EXPECT_EQ(deleteLines, GetParam().asked && GetParam().answer == kAnswerYes ? 1 : 0);
  EXPECT_EQ(window.log.back(), "ok.");
  // Standard output also has the question, its answer and what went; Nein
  // is an answer, not a failure.
  auto asked = std::find(transcript.lines.begin(), transcript.lines.end(), kPlotQuestion);
  EXPECT_EQ(asked != transcript.lines.end(), GetParam().asked);
  if (GetParam().asked) {
    ASSERT_LT(asked + 1, transcript.lines.end());
    EXPECT_EQ(*(asked + 1), GetParam().answer == kAnswerYes ? "Antwort: Ja" : "Antwort: Nein");
    if (GetParam().answer == kAnswerYes) {
      EXPECT_EQ(*(asked + 3), std::to_string(GetParam().files) + " Dateien gelöscht.");
    }
  }
  EXPECT_EQ(status, RunStatus::kDone);
}

INSTANTIATE_TEST_SUITE_P(Counts, ThresholdTest,
                         ::testing::Values(ThresholdCase{"Exactly100", 100, kAnswerYes, false, 100},
                                           ThresholdCase{"Above100Ja", 101, kAnswerYes, true, 0},
                                           ThresholdCase{"Above100Nein", 101, kAnswerNo, true, 101},
                                           ThresholdCase{"Many", 40000, kAnswerYes, true, 0}),
                         [](const ::testing::TestParamInfo<ThresholdCase>& info) { return info.param.name; });

TEST_F(HousekeepingTest, ValueWithoutTrailingSeparatorNeverTouchesItsNeighbours) {
  LayTypicalTree();
  Lines settings = StandardSettings();
  settings[6] = tree.Path("work/plot");  // no trailing "/"
  WriteSettings(settings);
  FillPlot(101);
  // What "work/plot" + "p0.plt" would name without a separator.
  for (int i = 0; i < 101; ++i) tree.Write("work/plotp" + std::to_string(i) + ".plt", "nachbar");
  tree.Write("work/plota.plt", "nachbar");
  boxes.answers = {kAnswerYes};
  ASSERT_TRUE(Run());
  EXPECT_EQ(Count("work/plot"), 0u);
  EXPECT_EQ(tree.Read("work/plotp0.plt"), "nachbar");
  EXPECT_EQ(tree.Read("work/plota.plt"), "nachbar");
  EXPECT_EQ(window.status, "ok");
}

TEST_F(HousekeepingTest, EmptyDirectoryLinesFallBackTwice) {
  LayTypicalTree();
  Lines settings = StandardSettings();
  settings[6] = settings[7] = "";
  WriteSettings(settings);
  ASSERT_TRUE(Run());
  EXPECT_EQ(boxes.prompts.size(), 2u);
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
  EXPECT_TRUE(std::filesystem::is_directory(tree.Path("fallback/plot")));
  EXPECT_TRUE(std::filesystem::is_directory(tree.Path("fallback/trail")));
}

TEST_F(HousekeepingTest, FallbackThatCannotBeCreatedIsReportedAndTheRunGoesOn) {
  LayTypicalTree();
  std::filesystem::remove_all(tree.Path("work/plot"));
  fs.Fail(FileOp::MakeDirectory, "fallback/plot");
  ASSERT_TRUE(Run());
  const std::string failure =
      "Das Verzeichnis " + tree.Path("fallback/plot/") + " kann nicht angelegt werden: Testfehler";
  EXPECT_EQ(boxes.prompts, (Lines{PlotWarning(), failure}));
  EXPECT_NE(std::find(window.log.begin(), window.log.end(), failure), window.log.end());
  EXPECT_EQ(fs.Count(FileOp::List, "work/trail"), 1);  // the trail row still ran
  EXPECT_EQ(window.log.back(), kEndedWithTroubleLine);
}

TEST_F(HousekeepingTest, FilesThatCannotBeDeletedAreCountedAndTheRestGoes) {
  LayTypicalTree();
  FillPlot(101);
  for (int i = 0; i < 101; ++i) tree.Write("work/trail/t" + std::to_string(i), "t");
  fs.Fail(FileOp::Delete, "p5.plt");
  fs.Fail(FileOp::Delete, "p7.plt");
  boxes.answers = {kAnswerYes, kAnswerYes};
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Listing("work/plot"), "p5.plt p7.plt");
  EXPECT_EQ(Count("work/trail"), 0u);
  EXPECT_EQ(boxes.prompts, (Lines{kPlotQuestion, "2 Dateien konnten nicht gelöscht werden.", kTrailQuestion}));
  EXPECT_NE(std::find(window.log.begin(), window.log.end(),
                      "Datei " + tree.Path("work/plot/p5.plt") + " kann nicht gelöscht werden: Testfehler"),
            window.log.end());
  EXPECT_EQ(window.log.back(), kEndedWithTroubleLine);
}

TEST_F(HousekeepingTest, FileGoneBeforeItsTurnIsSkipped) {
  LayTypicalTree();
  FillPlot(101);
  // Someone else removes p3.plt while the program deletes the others.
  fs.beforeCall = [&](const testing::FileCall& call) {
    if (call.op == FileOp::Delete && call.path.find(tree.Path("work/plot/")) == 0) {
      std::filesystem::remove(tree.Path("work/plot/p3.plt"));
    }
  };
  boxes.answers = {kAnswerYes};
  ASSERT_TRUE(Run());
  EXPECT_EQ(Count("work/plot"), 0u);
  EXPECT_EQ(boxes.prompts, Lines{kPlotQuestion});  // no "could not be deleted"
  EXPECT_EQ(std::count_if(window.log.begin(), window.log.end(),
                          [](const std::string& line) { return line.rfind("Datei ", 0) == 0; }),
            0);
}

// A program ended while it empties a directory says how many of its files
// were deleted by then (the signal's line and EXIT's ask this); none is
// being emptied before and after.
TEST_F(HousekeepingTest, HowManyWereDeletedIsToldWhileTheDeletingGoesOn) {
  LayTypicalTree();
  FillPlot(101);
  std::string midway;
  int deletes = 0;
  fs.beforeCall = [&](const testing::FileCall& call) {
    if (call.op == FileOp::Delete && ++deletes == 51) midway = DeletingCut();
  };
  EXPECT_EQ(DeletingCut(), "");
  boxes.answers = {kAnswerYes};
  ASSERT_TRUE(Run());
  EXPECT_EQ(midway, "50 Dateien in " + tree.Path("work/plot/") + " gelöscht, dann abgebrochen.");
  EXPECT_EQ(DeletingCut(), "");
}

// While the question is open, the plot folder is renamed and another
// folder with files of the same names put in its place (a link to it where
// the system makes one): "Ja" deletes nothing there, nor in the folder that
// moved away, and says so. Where the system keeps a listed folder from
// being renamed (Windows, which holds it open), the swap is refused and the
// listed files go.
TEST_F(HousekeepingTest, AFolderSwappedWhileTheQuestionIsOpenIsNotFollowed) {
  LayTypicalTree();
  FillPlot(101);
  FillPlot(101, "work/other/");
  const std::size_t listed = Count("work/plot");
  bool swapped = false;
  boxes.whileOpen = [&](const std::string& prompt) {
    if (prompt != kPlotQuestion) return;
    std::error_code failed;
    std::filesystem::rename(testing::FsPath(tree.Path("work/plot")), testing::FsPath(tree.Path("work/moved")), failed);
    if (failed) return;
    swapped = true;
    std::filesystem::create_directory_symlink(testing::FsPath(tree.Path("work/other")),
                                              testing::FsPath(tree.Path("work/plot")), failed);
    if (failed) FillPlot(101);  // a new folder of the same name then
  };
  boxes.answers = {kAnswerYes};
  EXPECT_TRUE(Run());
  std::cout << (swapped ? "the folder was swapped" : "the rename of the held folder was refused") << "\n";
#ifdef _WIN32
  EXPECT_FALSE(swapped) << "the folder held for its deletes could be renamed";
#endif
  EXPECT_EQ(Count("work/other"), 101u) << "files of another folder were deleted";
  if (swapped) {
    EXPECT_EQ(Count("work/moved"), listed) << "the listed folder was followed to where it went";
    EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
    EXPECT_NE(std::find(window.log.begin(), window.log.end(),
                        "Das Verzeichnis " + tree.Path("work/plot/") +
                            " ist nicht mehr das aufgelistete (umbenannt oder ersetzt); es wird nichts gelöscht."),
              window.log.end())
        << ::testing::PrintToString(window.log);
  } else {
    EXPECT_EQ(Count("work/plot"), 0u);
  }
}

}  // namespace
}  // namespace kavelin
