// What every FileSystem promises (copy/file_system.h), held against the
// in-memory fake and the real file system of this machine (Linux, or Windows
// under Wine): a test that passes against the fake then says something about
// the real thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "copy/file_system.h"
#include "support/memory_file_system.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

FileTime At(const char* utc) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::sscanf(utc, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
  return std::chrono::sys_days{std::chrono::year{year} / month / day} + std::chrono::hours{hour} +
         std::chrono::minutes{minute} + std::chrono::seconds{second};
}

// The fake, with its files under /c/.
class MemorySide {
 public:
  FileSystem& Fs() { return fs_; }
  std::string Path(const std::string& relative) const { return "/c/" + relative; }
  void Write(const std::string& relative, const std::string& content, const char* utc) {
    fs_.AddFile(Path(relative), content, At(utc));
  }
  void MakeDir(const std::string& relative) { fs_.AddDirectory(Path(relative)); }
  std::optional<std::string> Read(const std::string& relative) const { return fs_.Content(Path(relative)); }

 private:
  testing::MemoryFileSystem fs_;
};

// The system's own file system, in a temporary folder.
class RealSide {
 public:
  FileSystem& Fs() { return *fs_; }
  std::string Path(const std::string& relative) const { return tree_.Path(relative); }
  void Write(const std::string& relative, const std::string& content, const char* utc) {
    tree_.Write(relative, content, utc);
  }
  void MakeDir(const std::string& relative) { tree_.MakeDir(relative); }
  std::optional<std::string> Read(const std::string& relative) const {
    if (!tree_.Exists(relative)) return std::nullopt;
    return tree_.Read(relative);
  }

 private:
  testing::TempTree tree_;
  std::unique_ptr<FileSystem> fs_ = MakeRealFileSystem();
};

template <typename Side>
class FileSystemContractTest : public ::testing::Test {
 protected:
  FileSystemContractTest() {
    side.MakeDir("local");
    side.Write("server/config.pro", "neu\n", "2026-12-01 10:00:00");
  }
  PathFacts Look(const std::string& relative) {
    PathFacts facts;
    EXPECT_TRUE(side.Fs().Inspect(side.Path(relative), &facts)) << relative;
    return facts;
  }
  Side side;
};

using Sides = ::testing::Types<MemorySide, RealSide>;
class SideNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemorySide> ? "Fake" : "Real";
  }
};
TYPED_TEST_SUITE(FileSystemContractTest, Sides, SideNames);

// A missing path, even one whose folder is missing, is an answer; a file
// shows its size and second; a folder is a folder.
TYPED_TEST(FileSystemContractTest, InspectTellsWhatAPathNames) {
  EXPECT_EQ(this->Look("local/config.pro").kind, PathKind::kMissing);
  EXPECT_EQ(this->Look("nirgends/config.pro").kind, PathKind::kMissing);
  const PathFacts file = this->Look("server/config.pro");
  EXPECT_EQ(file.kind, PathKind::kPlainFile);
  EXPECT_EQ(file.size, 4u);
  EXPECT_EQ(file.lastWrite, At("2026-12-01 10:00:00"));
  EXPECT_EQ(this->Look("server").kind, PathKind::kDirectory);
}

TYPED_TEST(FileSystemContractTest, LastWriteTimeOnlyForAFileThatCanBeOpened) {
  FileSystem& fs = this->side.Fs();
  FileTime written;
  std::uint64_t size = 0;
  ASSERT_TRUE(fs.ReadLastWriteTime(this->side.Path("server/config.pro"), &written, &size));
  EXPECT_EQ(written, At("2026-12-01 10:00:00"));
  EXPECT_EQ(size, 4u);
  const Outcome missing = fs.ReadLastWriteTime(this->side.Path("local/config.pro"), &written, &size);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.notFound);
  const Outcome folder = fs.ReadLastWriteTime(this->side.Path("server"), &written, &size);
  EXPECT_FALSE(folder);
  EXPECT_FALSE(folder.notFound);
}

// Each mode against each kind of target: what PlanCopy says, that it
// changes nothing, and what CopyFile then leaves.
struct CopyCase {
  const char* name;
  CopyMode mode;
  const char* target;  // the local file before, or null for none
  const char* targetTime;
  bool ok;
  CopyPlan plan;
  const char* after;   // the local file after
  const char* backup;  // the .bak after, or null for none
};

TYPED_TEST(FileSystemContractTest, CopyModesAndTheirPlans) {
  const CopyCase cases[] = {
      {"create", CopyMode::kCreateOnly, nullptr, nullptr, true, CopyPlan::kCreate, "neu\n", nullptr},
      {"create over another", CopyMode::kCreateOnly, "alt\n", "2026-11-01 10:00:00", false, CopyPlan::kCreate, "alt\n",
       nullptr},
      {"replace", CopyMode::kReplaceKeepingBackup, "alt\n", "2026-11-01 10:00:00", true, CopyPlan::kReplace, "neu\n",
       "alt\n"},
      {"in step", CopyMode::kReplaceKeepingBackup, "neu\n", "2026-12-01 10:00:00", true, CopyPlan::kLeave, "neu\n",
       nullptr},
      {"same bytes, other time", CopyMode::kReplaceKeepingBackup, "neu\n", "2026-11-01 10:00:00", true,
       CopyPlan::kRewrite, "neu\n", nullptr},
  };
  int n = 0;
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string local = "local/" + std::to_string(n++) + ".pro";
    if (c.target) this->side.Write(local, c.target, c.targetTime);
    FileSystem& fs = this->side.Fs();
    CopyPlan plan = CopyPlan::kLeave;
    const Outcome planned = fs.PlanCopy(this->side.Path("server/config.pro"), this->side.Path(local), c.mode, &plan);
    EXPECT_EQ(static_cast<bool>(planned), c.ok);
    if (c.ok) {
      EXPECT_EQ(plan, c.plan);
    }
    EXPECT_EQ(this->side.Read(local), c.target ? std::optional<std::string>(c.target) : std::nullopt);
    const Outcome copied = fs.CopyFile(this->side.Path("server/config.pro"), this->side.Path(local), c.mode);
    EXPECT_EQ(static_cast<bool>(copied), c.ok);
    EXPECT_EQ(this->side.Read(local), std::optional<std::string>(c.after));
    EXPECT_EQ(this->side.Read(local + ".bak"), c.backup ? std::optional<std::string>(c.backup) : std::nullopt);
    if (c.ok) {
      EXPECT_EQ(this->Look(local).lastWrite, At("2026-12-01 10:00:00"));
    }
  }
}

// A kept file answers as it was when it was opened, one that could not be
// opened as that answer, until the files are let go.
TYPED_TEST(FileSystemContractTest, KeptFilesAnswerAsTheyWereOpened) {
  FileSystem& fs = this->side.Fs();
  const std::string server = this->side.Path("server/config.pro"), later = this->side.Path("server/later.pro");
  EXPECT_TRUE(fs.KeepOpen({{server, ""}, {later, ""}}, Deadline(std::chrono::seconds(5))).empty());
  this->side.Write("server/config.pro", "viel neuer\n", "2026-12-02 10:00:00");
  this->side.Write("server/later.pro", "da\n", "2026-12-02 10:00:00");
  EXPECT_EQ(this->Look("server/config.pro").size, 4u);
  EXPECT_EQ(this->Look("server/later.pro").kind, PathKind::kMissing);
  fs.CloseKept();
  EXPECT_EQ(this->Look("server/config.pro").size, 11u);
  EXPECT_EQ(this->Look("server/later.pro").kind, PathKind::kPlainFile);
}

TYPED_TEST(FileSystemContractTest, ListsThePlainFilesOfAFolder) {
  this->side.Write("plot/a.plt", "a", "2026-12-01 10:00:00");
  this->side.Write("plot/b.plt", "b", "2026-12-01 10:00:00");
  this->side.Write("plot/sub/c.plt", "c", "2026-12-01 10:00:00");
  std::vector<std::string> names;
  ASSERT_TRUE(this->side.Fs().ListPlainFiles(this->side.Path("plot/"), &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.plt", "b.plt"}));
  const Outcome missing = this->side.Fs().ListPlainFiles(this->side.Path("trail/"), &names);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.notFound);
}

TYPED_TEST(FileSystemContractTest, AnEmptyFileIsMadeOnlyWhereNoneIs) {
  FileSystem& fs = this->side.Fs();
  ASSERT_TRUE(fs.CreateEmptyFile(this->side.Path("local/kavelin.ini")));
  EXPECT_EQ(this->side.Read("local/kavelin.ini"), std::optional<std::string>(""));
  ASSERT_TRUE(fs.CreateEmptyFile(this->side.Path("server/config.pro")));
  EXPECT_EQ(this->side.Read("server/config.pro"), std::optional<std::string>("neu\n"));
  EXPECT_FALSE(fs.CreateEmptyFile(this->side.Path("nirgends/kavelin.ini")));
  const Outcome gone = fs.DeleteFile(this->side.Path("local/nichts.pro"));
  EXPECT_FALSE(gone);
  EXPECT_TRUE(gone.notFound);
}

// One file by any spelling of its path, as the system resolves it; two
// files, or one there and one not, are two; two names not yet there are one
// when they would name one file.
TYPED_TEST(FileSystemContractTest, SameFileByAnySpelling) {
  FileSystem& fs = this->side.Fs();
  this->side.Write("server/other.pro", "neu\n", "2026-12-01 10:00:00");
  const std::string file = this->side.Path("server/config.pro");
  const std::string server = this->side.Path("server");
  struct Pair {
    std::string a, b;
    bool same;
  };
  const Pair pairs[] = {
      {file, file, true},
      {file, server + "/../server/config.pro", true},
      {file, server + "//config.pro", true},
      {file, server + "/./config.pro", true},
      {file, this->side.Path("server/other.pro"), false},
      {file, this->side.Path("local/config.pro"), false},
      {this->side.Path("local/neu.pro"), this->side.Path("local") + "/./neu.pro", true},
      {this->side.Path("local/neu.pro"), this->side.Path("local/alt.pro"), false},
  };
  for (const Pair& pair : pairs) {
    bool same = !pair.same;
    ASSERT_TRUE(fs.SameFile(pair.a, pair.b, &same)) << pair.a << " " << pair.b;
    EXPECT_EQ(same, pair.same) << pair.a << " " << pair.b;
  }
}

// A folder is made where nothing is, inside a folder that is there.
TYPED_TEST(FileSystemContractTest, MakeDirectoryOnlyWhereNothingIs) {
  FileSystem& fs = this->side.Fs();
  ASSERT_TRUE(fs.MakeDirectory(this->side.Path("local/plot")));
  EXPECT_EQ(this->Look("local/plot").kind, PathKind::kDirectory);
  EXPECT_FALSE(fs.MakeDirectory(this->side.Path("local/plot")));
  EXPECT_FALSE(fs.MakeDirectory(this->side.Path("server/config.pro")));
  EXPECT_EQ(this->side.Read("server/config.pro"), std::optional<std::string>("neu\n"));
  const Outcome missing = fs.MakeDirectory(this->side.Path("nirgends/plot"));
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.notFound);
}

// The bytes of a file that holds still, up to the limit; a missing file is
// not found, a folder is no file.
TYPED_TEST(FileSystemContractTest, ReadStillGivesTheBytesOfAFile) {
  FileSystem& fs = this->side.Fs();
  std::string bytes;
  ASSERT_TRUE(fs.ReadStill(this->side.Path("server/config.pro"), 1024, Deadline(std::chrono::seconds(5)), &bytes));
  EXPECT_EQ(bytes, "neu\n");
  const Outcome missing = fs.ReadStill(this->side.Path("local/kavelin.ini"), 1024, Deadline(), &bytes);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.notFound);
  const Outcome folder = fs.ReadStill(this->side.Path("server"), 1024, Deadline(), &bytes);
  EXPECT_FALSE(folder);
  EXPECT_FALSE(folder.notFound);
}

// A file only to be made, where a folder is: refused and planned so, even
// for an empty source, whose bytes a folder's "content" would match.
TYPED_TEST(FileSystemContractTest, CreateOnlyOntoAFolderIsRefused) {
  FileSystem& fs = this->side.Fs();
  this->side.Write("server/empty.pro", "", "2026-12-01 10:00:00");
  this->side.MakeDir("local/empty.pro");
  const std::string source = this->side.Path("server/empty.pro"), target = this->side.Path("local/empty.pro");
  CopyPlan plan = CopyPlan::kLeave;
  EXPECT_FALSE(fs.PlanCopy(source, target, CopyMode::kCreateOnly, &plan));
  EXPECT_FALSE(fs.CopyFile(source, target, CopyMode::kCreateOnly));
  EXPECT_EQ(this->Look("local/empty.pro").kind, PathKind::kDirectory);
}

}  // namespace
}  // namespace kavelin
