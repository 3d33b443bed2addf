#include <gtest/gtest.h>

#include <filesystem>

#include "filefacts/probes.h"
#include "platform/paths.h"
#include "platform/wide_text_win32.h"
#include "run/housekeeping.h"
#include "settings/settings_file.h"
#include "support/run_fixture.h"

namespace kavelin {
namespace {

struct JoinCase {
  std::string dir;
  std::string joined;  // with "a.plt"
};

TEST(JoinPath, AddsABackslashOnlyWhereTheDirectoryLacksOne) {
  const JoinCase cases[] = {
      {"C:\\plot", "C:\\plot\\a.plt"},
      {"C:\\plot\\", "C:\\plot\\a.plt"},
      {"C:/plot/", "C:/plot/a.plt"},
      {"\\\\server\\cad", "\\\\server\\cad\\a.plt"},
      {"D:", "D:\\a.plt"},
      {"", "a.plt"},
  };
  for (const JoinCase& c : cases) EXPECT_EQ(JoinPath(c.dir, "a.plt"), c.joined) << c.dir;
  EXPECT_EQ(WithoutTrailingSeparator("C:\\trail\\"), "C:\\trail");
  EXPECT_EQ(WithoutTrailingSeparator("C:\\trail/\\"), "C:\\trail");
}

TEST(FallbackDirectory, IsOnDriveCWithTheWarningsWordedForIt) {
  FallbackDirectories fallbacks = SystemFallbackDirectories();
  EXPECT_EQ(fallbacks.plot, "C:\\plot\\");
  EXPECT_EQ(fallbacks.trail, "C:\\trail\\");
  EXPECT_EQ(PlotDirectoryKind(fallbacks.plot).Warning(),
            "Plot-Verzeichnis C:\\plot -> config.pro muß angepaßt werden !");
  EXPECT_EQ(TrailDirectoryKind(fallbacks.trail).Warning(),
            "Trail-Verzeichnis C:\\trail -> config.pro muß angepaßt werden !");
}

TEST(ApplicationDirectory, HoldsTheRunningProgram) {
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  const std::string dir = ApplicationDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_FALSE(IsPathSeparator(dir.back()));
  EXPECT_TRUE(DirExists(*fs, dir));
  EXPECT_TRUE(FileExists(*fs, JoinPath(dir, "kavelin_core_tests.exe")));
  EXPECT_EQ(SettingsPath(dir), dir + "\\kavelin.ini");
}

// A workstation without its working directories gets C:\plot\ and C:\trail\.
class DriveCFallback : public testing::RunFixture {};

TEST_F(DriveCFallback, MissingWorkingDirectoriesAreMadeOnDriveC) {
  std::unique_ptr<FileSystem> probe = MakeRealFileSystem();
  if (DirExists(*probe, "C:\\plot") || DirExists(*probe, "C:\\trail")) {
    GTEST_SKIP() << "C:\\plot or C:\\trail exists already";
  }
  LayTypicalTree();
  std::filesystem::remove_all(tree.Path("work"));
  window = testing::RecordingWindow();
  RunContext context{fs, window, boxes, {tree.Path("app"), SystemFallbackDirectories()}};
  ASSERT_EQ(RunUpdate(context), RunStatus::kDoneWithTrouble);  // two fallbacks
  EXPECT_EQ(boxes.prompts,
            (std::vector<std::string>{"Plot-Verzeichnis C:\\plot -> config.pro muß angepaßt werden !",
                                      "Trail-Verzeichnis C:\\trail -> config.pro muß angepaßt werden !"}));
  EXPECT_TRUE(DirExists(*probe, "C:\\plot"));
  EXPECT_TRUE(DirExists(*probe, "C:\\trail"));
  EXPECT_EQ(fs.Count(testing::FileOp::MakeDirectory), 2);
  RemoveDirectoryW(L"C:\\plot");
  RemoveDirectoryW(L"C:\\trail");
}

}  // namespace
}  // namespace kavelin
