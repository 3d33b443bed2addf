// A server file kept open: one look for the whole run.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include "filefacts/stamp.h"
#include "support/copy_fixture.h"
#include "support/run_fixture.h"

namespace kavelin {
namespace {

using testing::CopyTest;

// Saved anew on the server the way editors save: a new file renamed over it.
void SaveAnew(const testing::TempTree& tree, const std::string& relative, const std::string& content,
              const std::string& utc) {
  tree.Write(relative + ".new", content, utc);
  ASSERT_EQ(rename(tree.Path(relative + ".new").c_str(), tree.Path(relative).c_str()), 0);
}

struct AfterOpening {
  const char* name;
  void (*change)(const testing::TempTree&);
};

// Whatever happens to the path once the file is kept open, the looks and the
// copy see the file as it was opened; once it is closed, the path counts again.
TEST_F(CopyTest, KeptFileAnswersAsOpenedWhateverHappensToItsPath) {
  const AfterOpening cases[] = {
      {"saved anew",
       [](const testing::TempTree& t) { SaveAnew(t, "server/config.pro", "neuer\n", "2026-07-01 08:00:00"); }},
      {"removed", [](const testing::TempTree& t) { ASSERT_EQ(unlink(t.Path("server/config.pro").c_str()), 0); }},
  };
  for (const AfterOpening& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::string server = tree.Path("server/config.pro"), local = tree.Path("local/config.pro");
    fs->KeepOpen(server);
    c.change(tree);
    PathFacts facts;
    ASSERT_TRUE(fs->Inspect(server, &facts));
    EXPECT_EQ(facts.kind, PathKind::kPlainFile);
    EXPECT_EQ(facts.size, 4u);
    EXPECT_EQ(StampText(StampedWriteTime(*fs, server)), "20260601080000");
    ASSERT_TRUE(fs->CopyFile(server, local, false, true));
    EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
    EXPECT_EQ(tree.WriteTime("local/config.pro"), "2026-06-01 08:00:00");
    EXPECT_EQ(tree.Read("local/config.pro.bak"), "alt\n");
    // A second copy from the same open file starts again at its beginning.
    ASSERT_TRUE(fs->CopyFile(server, tree.Path("local/again.pro"), true, false));
    EXPECT_EQ(tree.Read("local/again.pro"), "neu\n");
    fs->CloseKept();
    ASSERT_TRUE(fs->Inspect(server, &facts));
    EXPECT_EQ(facts.kind == PathKind::kMissing, !tree.Exists("server/config.pro"));
    unlink(tree.Path("local/again.pro").c_str());
    unlink(tree.Path("local/config.pro.bak").c_str());
  }
}

// What cannot be opened is not kept: the path answers, as it does later.
TEST_F(CopyTest, WhatCannotBeOpenedIsNotKept) {
  const std::string missing = tree.Path("server/later.pro");
  fs->KeepOpen(missing);
  tree.Write("server/later.pro", "da\n", "2026-06-02 08:00:00");
  EXPECT_EQ(StampText(StampedWriteTime(*fs, missing)), "20260602080000");
  ASSERT_TRUE(fs->CopyFile(missing, tree.Path("local/later.pro"), true, false));
  EXPECT_EQ(tree.Read("local/later.pro"), "da\n");
  fs->CloseKept();
}

// A folder kept open is a folder: no stamp, and no copy from it.
TEST_F(CopyTest, KeptFolderIsNoFileToCopy) {
  tree.MakeDir("server/folder.pro");
  const std::string folder = tree.Path("server/folder.pro");
  fs->KeepOpen(folder);
  PathFacts facts;
  ASSERT_TRUE(fs->Inspect(folder, &facts));
  EXPECT_EQ(facts.kind, PathKind::kDirectory);
  EXPECT_FALSE(StampedWriteTime(*fs, folder));
  Outcome copied = fs->CopyFile(folder, tree.Path("local/config.pro"), false, true);
  EXPECT_FALSE(copied);
  EXPECT_TRUE(copied.atSource);
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  fs->CloseKept();
}

class KeptRunTest : public testing::RunFixture {};

// A master saved on the server while a start runs: the start decides, logs
// and copies on the version it first looked at, never on a mix of the two.
TEST_F(KeptRunTest, ServerFilesSavedDuringTheRunAreTakenAsFirstSeen) {
  LayTypicalTree();
  bool saved = false;
  fs.beforeCall = [&](const testing::FileCall& call) {
    if (saved || call.op != testing::FileOp::CopyFrom) return;
    saved = true;  // as config.sup is copied, before the pairs are compared
    SaveAnew(tree, "server/config.pro", "pro neuer\n", "2026-12-02 10:00:00");
    SaveAnew(tree, "server/home/config.pro", "home neu\n", "2026-12-02 10:00:00");
  };
  ASSERT_TRUE(Run());
  ASSERT_TRUE(saved);
  EXPECT_EQ(window.log, (std::vector<std::string>{"config.sup schreiben...", "config.pro:",
                                                  "20261201100000  20261115093012", "config.pro wird aktualisiert...",
                                                  "config.pro (3d\\home):", "20261003081542  20261003081542", "ok."}));
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neu\n");
  EXPECT_EQ(tree.WriteTime("local/text/config.pro"), "2026-12-01 10:00:00");
  EXPECT_EQ(tree.Read("local/home/config.pro"), "home\n");
  // The next start sees the new versions.
  fs.beforeCall = nullptr;
  ASSERT_TRUE(Run());
  EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neuer\n");
  EXPECT_EQ(tree.Read("local/home/config.pro"), "home neu\n");
}

}  // namespace
}  // namespace kavelin
