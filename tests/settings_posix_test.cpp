#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "settings/readfile.h"
#include "support/run_fixture.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

// A POSIX file name is bytes: a line in another encoding names exactly those bytes.
TEST(ReadNthLine, AnsiBytesArePassedOnUnchanged) {
  testing::TempTree tree;
  tree.Write("kavelin.ini", "C:\\K\xF6nig\\config.pro\r\n");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  EXPECT_EQ(ReadNthLine(1, tree.Path("kavelin.ini"), *fs), "C:\\K\xF6nig\\config.pro");
}

TEST(ReadNthLine, HalfAMarkIsContent) {
  testing::TempTree tree;
  tree.Write("kavelin.ini", "\xEF\xBBx\r\n");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  EXPECT_EQ(ReadNthLine(1, tree.Path("kavelin.ini"), *fs), "\xEF\xBBx");
}

struct OddSettingsCase {
  const char* name;
  std::function<void(testing::TempTree&)> lay;
  std::string told;  // after "Die Einstellungsdatei PATH "
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const OddSettingsCase& c, std::ostream* out) { *out << c.name; }

class OddSettingsFileTest : public testing::RunFixture, public ::testing::WithParamInterface<OddSettingsCase> {};

// A kavelin.ini that is not a plain file stops the run with the settings
// message: a FIFO is never waited on, a device never read, a dangling link
// never followed to create a file where it points.
TEST_P(OddSettingsFileTest, StopsTheRunWithoutReadingIt) {
  LayTypicalTree();
  std::filesystem::remove(tree.Path("app/kavelin.ini"));
  GetParam().lay(tree);
  EXPECT_FALSE(Run());
  EXPECT_EQ(status, RunStatus::kStopped);
  ASSERT_FALSE(window.log.empty());
  EXPECT_EQ(window.log.front(), "Die Einstellungsdatei " + tree.Path("app/kavelin.ini") + " " + GetParam().told);
  EXPECT_EQ(fs.Count(testing::FileOp::Copy), 0);
  EXPECT_FALSE(tree.Exists("elsewhere/kavelin.ini"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddSettingsFileTest,
    ::testing::Values(
        OddSettingsCase{"Fifo", [](testing::TempTree& tree) { mkfifo(tree.Path("app/kavelin.ini").c_str(), 0600); },
                        "kann nicht gelesen werden: sie ist keine gewöhnliche Datei"},
        OddSettingsCase{"LinkToADevice",
                        [](testing::TempTree& tree) { symlink("/dev/zero", tree.Path("app/kavelin.ini").c_str()); },
                        "kann nicht gelesen werden: sie ist keine gewöhnliche Datei"},
        OddSettingsCase{"DanglingLink",
                        [](testing::TempTree& tree) {
                          tree.MakeDir("elsewhere");
                          symlink(tree.Path("elsewhere/kavelin.ini").c_str(), tree.Path("app/kavelin.ini").c_str());
                        },
                        "kann nicht angelegt werden: Datei existiert bereits"},
        OddSettingsCase{"Directory", [](testing::TempTree& tree) { tree.MakeDir("app/kavelin.ini"); },
                        "kann nicht gelesen werden: sie ist keine gewöhnliche Datei"}),
    [](const ::testing::TestParamInfo<OddSettingsCase>& info) { return info.param.name; });

class SettingsLinkTest : public testing::RunFixture {};

TEST_F(SettingsLinkTest, ThroughALinkToAPlainFileTheSettingsAreRead) {
  LayTypicalTree();
  tree.MakeDir("elsewhere");
  std::filesystem::rename(tree.Path("app/kavelin.ini"), tree.Path("elsewhere/kavelin.ini"));
  symlink(tree.Path("elsewhere/kavelin.ini").c_str(), tree.Path("app/kavelin.ini").c_str());
  EXPECT_TRUE(Run());
  EXPECT_EQ(status, RunStatus::kDone);
}

}  // namespace
}  // namespace kavelin
