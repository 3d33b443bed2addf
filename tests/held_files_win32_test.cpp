// Windows: a local file that another program holds open (a CAD program, a
// viewer), and names the system takes without their last blanks and dots.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "run/dry_run.h"
#include "run/run_log.h"
#include "support/process.h"
#include "support/run_fixture.h"

#ifndef KAVELIN_HOLD_FILE
#error "KAVELIN_HOLD_FILE names the program that holds a file open"
#endif

namespace kavelin {
namespace {

class HeldFilesTest : public testing::RunFixture {
 protected:
  // Another program holds `relative` open, letting others do `share`
  // (none, read, readwrite) meanwhile, until the test ends.
  void Hold(const std::string& relative, const std::string& share) {
    const std::string marker = tree.Path("held.marker");
    holder_ = std::make_unique<testing::ChildProcess>(
        KAVELIN_HOLD_FILE, std::vector<std::string>{tree.Path(relative), share, marker, "20000"});
    for (int i = 0; i < 200 && !tree.Exists("held.marker"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(tree.Exists("held.marker")) << "the holder did not open " << relative;
    std::filesystem::remove(testing::FsPath(marker));
  }
  void TearDown() override {
    if (holder_) holder_->Kill();
  }
  bool LoggedStart(const std::string& start) const {
    return std::any_of(window.log.begin(), window.log.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
  }

 private:
  std::unique_ptr<testing::ChildProcess> holder_;
};

// Held without sharing, the local config.pro can be neither compared nor
// replaced: told with the reason, status 1, the file as it was.
TEST_F(HeldFilesTest, ALocalFileThatCannotBeReadIsTold) {
  LayTypicalTree();
  Hold("local/text/config.pro", "none");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(LoggedStart("Fehler beim Lesen von \"" + tree.Path("local/text/config.pro") + "\": "))
      << ::testing::PrintToString(window.log);
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
  EXPECT_EQ(window.log.back(), kEndedWithTroubleLine);
}

// Held by a program that lets others read and write it but not delete it:
// nothing can take its place, and no temporary file or second name of it is
// left beside it; its backup stays as it was.
TEST_F(HeldFilesTest, ATargetHeldWithoutDeleteSharingLeavesNothingBehind) {
  LayTypicalTree();
  tree.Write("local/text/config.pro.bak", "älter\n", "2024-01-01 00:00:00");
  Hold("local/text/config.pro", "readwrite");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(LoggedStart("Fehler beim Schreiben von \"" + tree.Path("local/text/config.pro") + "\": "))
      << ::testing::PrintToString(window.log);
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro alt\n");
  EXPECT_EQ(tree.Read("local/text/config.pro.bak"), "älter\n");
  EXPECT_EQ(tree.Listing("local/text"), "config.pro config.pro.bak config.sup config.sup.bak");
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
}

// Windows drops the blanks and dots at the end of a name: "config.pro " is
// config.pro, and its backup config.pro.bak.
TEST_F(HeldFilesTest, ABlankOrDotAtTheEndOfALineNamesTheFileTheSystemUses) {
  for (const char* end : {" ", ".", " . "}) {
    LayTypicalTree();
    std::vector<std::string> settings = StandardSettings();
    settings[4] += end;
    WriteSettings(settings);
    // The dry run names the backup a start makes.
    transcript = testing::RecordingTranscript();
    RunContext dry{fs,
                   window,
                   boxes,
                   {tree.Path("app"), {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}, &transcript}};
    DryRun(dry);
    const std::string told = "; die bisherige bleibt als " + tree.Path("local/text/config.pro.bak") + ".";
    EXPECT_TRUE(std::any_of(transcript.lines.begin(), transcript.lines.end(),
                            [&](const std::string& line) {
                              return line.size() >= told.size() &&
                                     line.compare(line.size() - told.size(), told.size(), told) == 0;
                            }))
        << "'" << end << "': " << ::testing::PrintToString(transcript.lines);
    ASSERT_TRUE(Run()) << "'" << end << "'";
    EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neu\n") << "'" << end << "'";
    EXPECT_EQ(tree.Read("local/text/config.pro.bak"), "pro alt\n") << "'" << end << "'";
    EXPECT_EQ(tree.Listing("local/text"), "config.pro config.pro.bak config.sup config.sup.bak") << "'" << end << "'";
    std::filesystem::remove_all(testing::FsPath(tree.Path("local")));
  }
}

}  // namespace
}  // namespace kavelin
