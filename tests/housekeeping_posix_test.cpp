#include <gtest/gtest.h>

#include <filesystem>

#include "support/housekeeping_fixture.h"

namespace kavelin {
namespace {

using testing::HousekeepingTest;

TEST_F(HousekeepingTest, HiddenFilesSubdirectoriesAndLinkTargetsSurvive) {
  LayTypicalTree();
  FillPlot(100);  // with a.plt and the link: 102 listed
  tree.Write("work/plot/.versteckt", "h");
  tree.Write("work/plot/unter/bleibt.plt", "u");
  tree.Write("aussen/wichtig.pro", "w");
  std::filesystem::create_symlink(tree.Path("aussen/wichtig.pro"), tree.Path("work/plot/link.plt"));
  boxes.answers = {kAnswerYes};
  ASSERT_TRUE(Run());
  EXPECT_EQ(window.listing.size(), 1u);  // the trail row's listing came last
  EXPECT_EQ(tree.Listing("work/plot"), ".versteckt unter");
  EXPECT_EQ(tree.Read("aussen/wichtig.pro"), "w");
  EXPECT_EQ(tree.Read("work/plot/unter/bleibt.plt"), "u");
}

}  // namespace
}  // namespace kavelin
