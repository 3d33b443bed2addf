#include <gtest/gtest.h>

#include "platform/wide_text_win32.h"
#include "support/housekeeping_fixture.h"

namespace kavelin {
namespace {

using testing::HousekeepingTest;
using testing::kPlotQuestion;

void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(path)->c_str(), attributes)) << path;
}

TEST_F(HousekeepingTest, HiddenAndSystemFilesAndSubdirectoriesSurvive) {
  LayTypicalTree();
  FillPlot(100);  // with a.plt: 101 listed
  tree.Write("work/plot/versteckt.plt", "h");
  tree.Write("work/plot/system.plt", "s");
  tree.Write("work/plot/unter/bleibt.plt", "u");
  SetAttributes(tree.Path("work/plot/versteckt.plt"), FILE_ATTRIBUTE_HIDDEN);
  SetAttributes(tree.Path("work/plot/system.plt"), FILE_ATTRIBUTE_SYSTEM);
  boxes.answers = {kAnswerYes};
  ASSERT_TRUE(Run());
  EXPECT_EQ(boxes.prompts, std::vector<std::string>{kPlotQuestion});
  EXPECT_EQ(tree.Listing("work/plot"), "system.plt unter versteckt.plt");
  EXPECT_EQ(tree.Read("work/plot/unter/bleibt.plt"), "u");
}

TEST_F(HousekeepingTest, ReadOnlyPlotFileIsReportedAndTheRestGoes) {
  LayTypicalTree();
  FillPlot(101);
  SetAttributes(tree.Path("work/plot/p9.plt"), FILE_ATTRIBUTE_READONLY);
  boxes.answers = {kAnswerYes};
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Listing("work/plot"), "p9.plt");
  EXPECT_EQ(boxes.prompts, (std::vector<std::string>{kPlotQuestion, "1 Datei konnte nicht gelöscht werden."}));
  EXPECT_NE(std::find(window.log.begin(), window.log.end(),
                      "Datei " + tree.Path("work/plot/p9.plt") + " kann nicht gelöscht werden: Zugriff verweigert"),
            window.log.end());
}

}  // namespace
}  // namespace kavelin
