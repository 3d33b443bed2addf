#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "copy/copy_faults.h"
#include "platform/copy_calls.h"
#include "support/copy_fixture.h"
#include "support/process.h"

namespace kavelin {
namespace {

using testing::CopyTest;

// Root writes into read-only folders: as root, the copy is made by another
// user (nobody), as a login's would be. The plan (the dry run's view) fails
// as the copy does: it cannot make its temporary file there.
TEST_F(CopyTest, ReadOnlyFolderFailsAndKeepsTheOldTarget) {
  chmod(tree.Path("local").c_str(), 0555);
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv to copy as another user";
    for (const char* path : {"", "server", "server/config.pro", "local", "local/config.pro"}) {
      ASSERT_EQ(chown(tree.Path(path).c_str(), 65534, 65534), 0);
    }
    for (const bool plan : {true, false}) {
      std::vector<std::string> arguments = {"--reuid=65534",
                                            "--regid=65534",
                                            "--clear-groups",
                                            KAVELIN_COPY_HELPER,
                                            tree.Path("server/config.pro"),
                                            tree.Path("local/config.pro")};
      if (plan) arguments.push_back("--plan");
      testing::ChildProcess copy("/usr/bin/setpriv", arguments);
      EXPECT_EQ(copy.Wait(), 1) << (plan ? "the plan promised a copy that fails" : "the copy");
    }
  } else {
    CopyPlan planned = CopyPlan::kLeave;
    EXPECT_FALSE(
        fs->PlanCopy(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace, &planned));
    EXPECT_FALSE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  }
  chmod(tree.Path("local").c_str(), 0755);
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

// A rewrite would give the target a new inode: the rename of the temporary file.
// A server file held only to be looked at is opened for reading in its
// place: the very file held, whatever its path leads to by then; and a
// FIFO is held without waiting for a writer.
TEST_F(CopyTest, AHeldFileIsOpenedAsItselfNotByItsPath) {
  copy_calls::File held;
  ASSERT_EQ(copy_calls::HoldSource(tree.Path("server/config.pro"), &held), 0);
  copy_calls::Facts facts;
  ASSERT_EQ(held.LookAsOpened(&facts), 0);
  EXPECT_TRUE(facts.plain);
  EXPECT_EQ(facts.size, 4u);
  tree.Write("server/saved.pro", "saved anew\n", "2026-06-02 08:00:00");
  ASSERT_EQ(rename(tree.Path("server/saved.pro").c_str(), tree.Path("server/config.pro").c_str()), 0);
  ASSERT_EQ(copy_calls::OpenHeld(&held), 0);
  char bytes[32] = {};
  std::size_t got = 0;
  ASSERT_EQ(held.Read(bytes, sizeof bytes, &got), 0);
  EXPECT_EQ(std::string(bytes, got), "neu\n");

  ASSERT_EQ(mkfifo(tree.Path("server/fifo").c_str(), 0644), 0);
  copy_calls::File fifo;
  ASSERT_EQ(copy_calls::HoldSource(tree.Path("server/fifo"), &fifo), 0);
  ASSERT_EQ(fifo.LookAsOpened(&facts), 0);
  EXPECT_FALSE(facts.plain);
}

TEST_F(CopyTest, TargetAlreadyInStepIsNotWrittenAgain) {
  auto inode = [&] {
    struct stat st;
    return stat(tree.Path("local/config.pro").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  const ino_t first = inode();
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  EXPECT_EQ(inode(), first);
  chmod(tree.Path("server/config.pro").c_str(), 0600);  // a mode of its own makes it differ
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  EXPECT_NE(inode(), first);
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
}

ino_t Inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// On a local file system that keeps whole seconds the copy's time lost its
// fraction; the same bytes in the same second are in step.
TEST_F(CopyTest, InStepIsJudgedToTheSecond) {
  tree.Write("local/config.pro", "neu\n", "2026-06-01 08:00:00");  // the server's is 08:00:00.250
  chmod(tree.Path("local/config.pro").c_str(), 0644);
  chmod(tree.Path("server/config.pro").c_str(), 0644);
  const ino_t before = Inode(tree.Path("local/config.pro"));
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  EXPECT_EQ(Inode(tree.Path("local/config.pro")), before);
}

// Only permission bits travel: setuid, setgid and sticky stay behind.
TEST_F(CopyTest, CopiesOnlyThePermissionBits) {
  ASSERT_EQ(chmod(tree.Path("server/config.pro").c_str(), 07755), 0);
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  struct stat st;
  ASSERT_EQ(stat(tree.Path("local/config.pro").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  // And a second copy finds it in step.
  const ino_t first = Inode(tree.Path("local/config.pro"));
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  EXPECT_EQ(Inode(tree.Path("local/config.pro")), first);
}

// Run as root (a login script of the system's) on a user's files: the
// replaced file keeps its owner and group, a new one in a user's folder
// takes the folder's, so that the user can still read it (here with the
// server's mode 0600). Its backup is the old file itself, owner and all.
TEST_F(CopyTest, AReplacedFileKeepsItsOwnerAndANewOneTakesItsFolders) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  constexpr uid_t kUser = 65534;
  constexpr gid_t kGroup = 65534;
  ASSERT_EQ(chmod(tree.Path("server/config.pro").c_str(), 0600), 0);
  ASSERT_EQ(chown(tree.Path("local").c_str(), kUser, kGroup), 0);
  ASSERT_EQ(chown(tree.Path("local/config.pro").c_str(), kUser, kGroup), 0);
  ASSERT_TRUE(
      fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup));
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/new.pro"), CopyMode::kCreateOnly));
  for (const char* name : {"local/config.pro", "local/config.pro.bak", "local/new.pro"}) {
    struct stat st;
    ASSERT_EQ(stat(tree.Path(name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_uid, kUser) << name;
    EXPECT_EQ(st.st_gid, kGroup) << name;
  }
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
}

// An administrator's link to a shared config.pro stays a link; the shared
// file gets the new content (and its backup lies beside it).
TEST_F(CopyTest, ALinkedTargetStaysALinkAndItsFileIsReplaced) {
  tree.Write("shared/config.pro", "alt geteilt\n", "2025-01-01 00:00:00");
  std::filesystem::remove(tree.Path("local/config.pro"));
  ASSERT_EQ(symlink("../shared/config.pro", tree.Path("local/config.pro").c_str()), 0);
  ASSERT_TRUE(
      fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup));
  struct stat st;
  ASSERT_EQ(lstat(tree.Path("local/config.pro").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(tree.Read("shared/config.pro"), "neu\n");
  EXPECT_EQ(tree.Read("shared/config.pro.bak"), "alt geteilt\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
  EXPECT_EQ(tree.Listing("shared"), "config.pro config.pro.bak");
}

TEST_F(CopyTest, ADanglingLinkIsReportedAndLeftAsItIs) {
  std::filesystem::remove(tree.Path("local/config.pro"));
  ASSERT_EQ(symlink("../nirgends/config.pro", tree.Path("local/config.pro").c_str()), 0);
  for (CopyMode mode : {CopyMode::kReplaceKeepingBackup, CopyMode::kCreateOnly}) {
    Outcome copied = fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), mode);
    EXPECT_FALSE(copied);
    EXPECT_EQ(copied.reason, "die Verknüpfung zeigt auf nichts: Datei oder Verzeichnis nicht gefunden");
  }
  struct stat st;
  ASSERT_EQ(lstat(tree.Path("local/config.pro").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_FALSE(tree.Exists("nirgends"));
}

// The server's config.pro saved in place while copies are taken: an editor
// writes it anew, chunk by chunk, over a few milliseconds, again and again.
// A copy that succeeds carries the server's time with exactly the bytes the
// server had at that time; one that never finds the file still fails and
// leaves nothing. Copied from its path, and as a kept server file (read
// ahead, then copied from those bytes after its look after reading) looked
// at by the run itself and, as on a share, by a worker.
enum class SourceIs { kAPath, kKeptHere, kKeptAfar };

class SavedWhileCopied : public CopyTest, public ::testing::WithParamInterface<SourceIs> {
 protected:
  void TearDown() override { SetCopyFaults(nullptr); }
};

INSTANTIATE_TEST_SUITE_P(Sources, SavedWhileCopied,
                         ::testing::Values(SourceIs::kAPath, SourceIs::kKeptHere, SourceIs::kKeptAfar),
                         [](const ::testing::TestParamInfo<SourceIs>& info) {
                           return info.param == SourceIs::kAPath      ? "FromItsPath"
                                  : info.param == SourceIs::kKeptHere ? "KeptOnALocalDisk"
                                                                      : "KeptOnAShare";
                         });

TEST_P(SavedWhileCopied, ACopyTakenWhileTheSourceIsSavedIsNeverTorn) {
  if (GetParam() == SourceIs::kKeptAfar) {
    SetCopyFaults([](CopyStep step, const std::string&) {
      return CopyFault{step == CopyStep::kOnLocalDisk ? copy_calls::NotSupported() : 0};
    });
  }
  constexpr int kChunks = 4;
  constexpr std::size_t kChunk = 4 << 20;
  const std::string source = tree.Path("server/config.pro");
  std::mutex mutex;
  std::map<std::pair<long long, long>, std::string> contentAt;  // time -> the chunks' versions, "0000".."9999"
  auto remember = [&](int fd, const std::string& versions) {
    struct stat st;
    fstat(fd, &st);
    std::lock_guard<std::mutex> lock(mutex);
    contentAt[{st.st_mtim.tv_sec, st.st_mtim.tv_nsec}] = versions;
  };
  {
    int fd = open(source.c_str(), O_WRONLY | O_TRUNC);
    std::string chunk(kChunk, '0');
    for (int i = 0; i < kChunks; ++i) ASSERT_EQ(write(fd, chunk.data(), kChunk), static_cast<ssize_t>(kChunk));
    remember(fd, std::string(kChunks, '0'));
    close(fd);
  }
  std::atomic<bool> stop{false};
  std::atomic<int> savesBegun{0}, savesEnded{0};
  std::thread editor([&] {
    std::string versions(kChunks, '0');
    for (int save = 1; !stop; ++save) {
      const char mark = static_cast<char>('0' + save % 10);
      std::string chunk(kChunk, mark);
      ++savesBegun;
      int fd = open(source.c_str(), O_WRONLY);
      for (int i = 0; i < kChunks; ++i) {
        pwrite(fd, chunk.data(), kChunk, static_cast<off_t>(i * kChunk));
        versions[i] = mark;
        remember(fd, versions);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      close(fd);
      ++savesEnded;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  });
  // Copies go on until some have succeeded and some met a save in progress,
  // so that the test shows something whichever way the timing falls.
  int copies = 0, copied = 0, overlapped = 0;
  for (; copies < 12 || ((copied < 2 || overlapped < 2) && copies < 200); ++copies) {
    const std::string name = "local/c" + std::to_string(copies) + ".pro";
    const std::string target = tree.Path(name);
    const int endedBefore = savesEnded;
    if (GetParam() != SourceIs::kAPath) fs->KeepOpen({{source, ""}}, Deadline(std::chrono::seconds(30)));
    const bool ok = static_cast<bool>(fs->CopyFile(source, target, CopyMode::kReplace));
    fs->CloseKept();
    // A save that had begun before the copy ended and had not ended before it began.
    overlapped += savesBegun > endedBefore;
    if (!ok) {
      EXPECT_FALSE(tree.Exists(name));
      continue;
    }
    ++copied;
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    const std::string content = tree.Read(name);
    ASSERT_EQ(content.size(), kChunks * kChunk);
    std::string versions;
    for (int c = 0; c < kChunks; ++c) {
      versions += content[c * kChunk];
      EXPECT_GE(content.find_first_not_of(content[c * kChunk], c * kChunk), (c + 1) * kChunk)
          << "a chunk of two saves in copy " << copies;
    }
    std::lock_guard<std::mutex> lock(mutex);
    auto at = contentAt.find({st.st_mtim.tv_sec, st.st_mtim.tv_nsec});
    ASSERT_NE(at, contentAt.end()) << "copy " << copies << " has a time the server never had";
    EXPECT_EQ(versions, at->second) << "copy " << copies << " has bytes the server never had at its time";
    unlink(target.c_str());  // 16 MB each
  }
  stop = true;
  editor.join();
  EXPECT_GE(copied, 2) << "of " << copies << " copies";
  EXPECT_GE(overlapped, 2) << "of " << copies << " copies";
  EXPECT_EQ(tree.Listing("local").find(".kavelin-"), std::string::npos);
  std::cout << "copies taken while saving: " << copied << " of " << copies << " succeeded, " << overlapped
            << " met a save\n";
}

// What a crash relies on, seen in the system calls themselves (not in the
// copy's own steps): the temporary file is forced to the disk before it
// takes the target's name.
TEST_F(CopyTest, TheTemporaryFileIsOnTheDiskBeforeItTakesTheTargetsName) {
  constexpr char kStrace[] = "/usr/bin/strace";
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is missing";
  const std::string trace = tree.Path("trace.txt");
  // The leak check of a sanitizer build does not work under a tracer.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  testing::ChildProcess copy(
      kStrace, {"-f", "-y", "-o", trace, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", KAVELIN_COPY_HELPER,
                tree.Path("server/config.pro"), tree.Path("local/config.pro"), "--backup"});
  ASSERT_EQ(copy.Wait(), 0);
  std::ifstream in(trace);
  int at = 0, flushed = -1, placed = -1;
  for (std::string line; std::getline(in, line); ++at) {
    const bool temporary = line.find(".kavelin-") != std::string::npos;
    if (temporary && flushed < 0 &&
        (line.find("fsync(") != std::string::npos || line.find("fdatasync(") != std::string::npos)) {
      flushed = at;
    }
    if (temporary && placed < 0 && line.find("rename") != std::string::npos &&
        line.find("config.pro\"") != std::string::npos) {
      placed = at;
    }
  }
  ASSERT_GE(placed, 0) << "no rename into place in the trace";
  ASSERT_GE(flushed, 0) << "the temporary file was never forced to the disk";
  EXPECT_LT(flushed, placed) << "forced to the disk only after it took the target's name";
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
}

// A temporary file that a live copy holds locked is never taken for an
// abandoned one; an unlocked one is.
TEST_F(CopyTest, ALiveTemporaryFileStaysAnAbandonedOneGoes) {
  tree.Write("local/.kavelin-0000000000001111.tmp", "in Arbeit");
  tree.Write("local/.kavelin-000000000000dead.tmp", "verlassen");
  int live = open(tree.Path("local/.kavelin-0000000000001111.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
  EXPECT_TRUE(tree.Exists("local/.kavelin-0000000000001111.tmp"));
  EXPECT_FALSE(tree.Exists("local/.kavelin-000000000000dead.tmp"));
  close(live);
}

// A copy keeps nothing open: a caller that copies again and again, in step
// or not, never runs out of descriptors.
TEST_F(CopyTest, CopiesLeaveNoDescriptorOpen) {
  const long before = testing::OpenFileCount();
  for (int i = 0; i < 50; ++i) {
    tree.Write("server/config.pro", "neu " + std::to_string(i / 2) + "\n", "2026-06-01 08:00:00");
    ASSERT_TRUE(fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplace));
    ASSERT_EQ(tree.Read("local/config.pro"), "neu " + std::to_string(i / 2) + "\n");
  }
  EXPECT_EQ(testing::OpenFileCount(), before);
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

// Another program holding the target's folder locked is waited for ten
// seconds, no longer; the copy then fails with the folder named, and the
// target and its backup are as they were.
TEST_F(CopyTest, AFolderLockedByAnotherProgramIsWaitedForTenSeconds) {
  tree.Write("local/config.pro.bak", "älter\n", "2024-01-01 00:00:00");
  int folder = open(tree.Path("local").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(folder, LOCK_EX), 0);
  const auto started = std::chrono::steady_clock::now();
  Outcome copied =
      fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup);
  const auto waited = std::chrono::steady_clock::now() - started;
  close(folder);
  EXPECT_FALSE(copied);
  EXPECT_EQ(copied.reason, "der Ordner " + tree.Path("local/") + " ist seit 10 s von einem anderen Programm gesperrt");
  EXPECT_GE(waited, std::chrono::seconds(10));
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "älter\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro config.pro.bak");
}

// A ".bak" that someone planted as a link into another file: the backup
// replaces the name itself and never writes through it.
TEST_F(CopyTest, APlantedBackupLinkIsReplacedNotWrittenThrough) {
  tree.Write("victim/notes.txt", "fremde Datei\n", "2024-01-01 00:00:00");
  ASSERT_EQ(symlink(tree.Path("victim/notes.txt").c_str(), tree.Path("local/config.pro.bak").c_str()), 0);
  ASSERT_TRUE(
      fs->CopyFile(tree.Path("server/config.pro"), tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup));
  EXPECT_EQ(tree.Read("victim/notes.txt"), "fremde Datei\n");
  struct stat st;
  ASSERT_EQ(lstat(tree.Path("local/config.pro.bak").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "alt\n");
}

// The same where the backup cannot be a second name of the old file: a
// user may replace a config.pro someone else owns, but not link it.
TEST_F(CopyTest, APlantedBackupLinkIsReplacedAlsoWhenTheBackupIsACopy) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  std::ifstream protectedLinks("/proc/sys/fs/protected_hardlinks");
  int protection = 0;
  if (!(protectedLinks >> protection) || protection != 1) GTEST_SKIP() << "hard links are not protected here";
  tree.Write("victim/notes.txt", "fremde Datei\n", "2024-01-01 00:00:00");
  ASSERT_EQ(symlink(tree.Path("victim/notes.txt").c_str(), tree.Path("local/config.pro.bak").c_str()), 0);
  // The user (nobody) owns the folders and the victim; root owns config.pro.
  for (const char* path : {"", "server", "server/config.pro", "local", "victim", "victim/notes.txt"}) {
    ASSERT_EQ(chown(tree.Path(path).c_str(), 65534, 65534), 0);
  }
  chmod(tree.Path("local/config.pro").c_str(), 0644);
  testing::ChildProcess copy("/usr/bin/setpriv",
                             {"--reuid=65534", "--regid=65534", "--clear-groups", KAVELIN_COPY_HELPER,
                              tree.Path("server/config.pro"), tree.Path("local/config.pro"), "--backup"});
  EXPECT_EQ(copy.Wait(), 0);
  EXPECT_EQ(tree.Read("victim/notes.txt"), "fremde Datei\n");
  struct stat st;
  ASSERT_EQ(lstat(tree.Path("local/config.pro.bak").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(tree.Read("local/config.pro.bak"), "alt\n");
  EXPECT_EQ(tree.Read("local/config.pro"), "neu\n");
}

// A server path that names a FIFO or a device is no file to copy, said in
// words, and nothing waits for a writer.
TEST_F(CopyTest, AServerPathThatIsNoFileIsSaidSo) {
  ASSERT_EQ(mkfifo(tree.Path("server/fifo.pro").c_str(), 0644), 0);
  for (const std::string& from : {tree.Path("server/fifo.pro"), std::string("/dev/null")}) {
    Outcome copied = fs->CopyFile(from, tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup);
    EXPECT_EQ(copied.reason, "ist keine Datei") << from;
    EXPECT_TRUE(copied.atSource);
    fs->KeepOpen({{from, ""}}, Deadline(std::chrono::seconds(30)));
    copied = fs->CopyFile(from, tree.Path("local/config.pro"), CopyMode::kReplaceKeepingBackup);
    fs->CloseKept();
    EXPECT_EQ(copied.reason, "ist keine Datei") << from << ", kept open";
  }
  EXPECT_EQ(tree.Read("local/config.pro"), "alt\n");
  EXPECT_EQ(tree.Listing("local"), "config.pro");
}

}  // namespace
}  // namespace kavelin
