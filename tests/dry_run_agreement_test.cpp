// The dry run and the start agree on random workstations: the dry run ends
// with the start's status, changes nothing, and every file or folder the
// start changes was told as changed, never as left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "copy/file_system.h"
#include "run/dry_run.h"
#include "run/unattended.h"
#include "run/update_run.h"
#include "support/recording_window.h"
#include "support/temp_tree.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kavelin {
namespace {

using testing::FsPath;

// Every name under `root` with its kind, and for a file its size, time,
// mode and bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  // Keys are full paths in UTF-8, so two snapshots compare only when taken of the same root. A
  // folder's own time is left out: a file written inside it shows as that file's entry, not as a
  // change of the folder.
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FsPath(root))) {
    std::string what;
    // The status of the entry itself, links not followed. A FIFO ends up as "other" and is never
    // opened, which would block with no writer at the other end.
    const auto status = entry.symlink_status();
    if (std::filesystem::is_regular_file(status)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      // An empty file inserts no characters and sets the failbit of `bytes`; str() still gives the
      // empty string, so the entry stays correct.
      bytes << in.rdbuf();
      what = "file " + std::to_string(entry.file_size()) + " " +
             std::to_string(entry.last_write_time().time_since_epoch().count()) + " " +
             std::to_string(static_cast<int>(status.permissions())) + " " + bytes.str();
    } else if (std::filesystem::is_directory(status)) {
      what = "folder";
    } else {
      what = "other";
    }
    const std::u8string utf8 = entry.path().u8string();
    entries[std::string(utf8.begin(), utf8.end())] = what;
  }
  return entries;
}

// What a local file of a pair is, against the server's.
enum class Local {
  // The file is absent but its folder is laid, unlike kNoFolder.
  kMissing,
  kOlder,
  kNewer,
  kSame,
  kSameSecondOtherSize,
  kOtherModeOnly,
  kFifo,
  kFolder,
  kNoFolder,
  kOlderWithAFolderAsItsBackup,
};
// What a working directory is.
enum class Work { kFew, kFull, kMissing };

// The constructor draws and lays one random tree under its own folder of the shared TempTree;
// Start then runs on that tree as it stands, so whatever one call changes, the next one finds.
class Workstation {
 public:
  Workstation(const testing::TempTree& tree, const std::string& name, std::mt19937& random) : tree_(tree), name_(name) {
    // A plain modulo, giving 0 to count - 1: the standard fixes the sequence of mt19937 but not
    // that of its distributions, so a seed lays the same trees with every library.
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    // Windows has no FIFO and no mode of this kind: those draw a file in step.
    constexpr int kLocals = 10;
    const char* servers[3] = {"server/config.sup", "server/config.pro", "server/home/config.pro"};
    const char* locals[3] = {"text/config.sup", "text/config.pro", "home/config.pro"};
    for (int i = 0; i < 3; ++i) {
      // Absent in one case of six, when pick(6) gives 0.
      const bool onServer = pick(6) != 0;
      if (onServer) Write(servers[i], "server " + std::to_string(i) + "\n", "2026-12-01 10:00:00");
      // The cast needs kLocals to equal the number of kinds in Local: pick(10) gives 0 to 9, and
      // the last kind is 9. A kind appended without raising kLocals is never drawn.
      Lay(locals[i], static_cast<Local>(pick(kLocals)), servers[i], onServer);
    }
    Directory("plot", static_cast<Work>(pick(3)));
    Directory("trail", static_cast<Work>(pick(3)));
    if (pick(2) == 0) tree_.MakeDir(name_ + "/fallback/plot");
    // Eight lines: three server files, the three local files in the same order, so that line i
    // pairs with line i + 3, then the two working directories.
    std::string settings;
    for (const char* line : servers) settings += Path(line) + "\r\n";
    for (const char* line : locals) settings += Path(std::string("local/") + line) + "\r\n";
    settings += Path("plot/") + "\r\n" + Path("trail/") + "\r\n";
    tree_.Write(name_ + "/kavelin.ini", settings);
    tree_.MakeDir(name_ + "/app");
  }

  std::string Path(const std::string& relative) const { return tree_.Path(name_ + "/" + relative); }

  RunStatus Start(bool dry, std::vector<std::string>* lines) {
    UnattendedWindow window;
    testing::ScriptedBoxes boxes;  // a question is answered Nein, as nobody at the screen would
    testing::RecordingTranscript transcript;
    RunContext context{
        *fs_, window, boxes, {Path("app"), {Path("fallback/plot/"), Path("fallback/trail/")}, &transcript}};
    context.settingsFile = Path("kavelin.ini");
    const RunStatus status = dry ? DryRun(context) : RunUpdate(context);
    *lines = transcript.lines;
    return status;
  }

 private:
  void Write(const std::string& relative, const std::string& content, const std::string& utc) const {
    tree_.Write(name_ + "/" + relative, content, utc);
  }

  void Lay(const std::string& local, Local kind, const std::string& server, bool onServer) {
    const std::string path = "local/" + local;
    // Needs the server's file written first. Its bytes make kSame differ in nothing, and
    // kSameSecondOtherSize only by three more bytes: "server 0\n" has 9, the local file 12.
    const std::string same = onServer ? tree_.Read(name_ + "/" + server) : std::string("local\n");
    switch (kind) {
      case Local::kMissing: tree_.MakeDir(name_ + "/" + path.substr(0, path.rfind('/'))); break;
      case Local::kOlder: Write(path, "older\n", "2026-11-15 09:30:12"); break;
      case Local::kNewer: Write(path, "newer\n", "2026-12-05 09:30:12"); break;
      case Local::kSameSecondOtherSize: Write(path, same + "cut", "2026-12-01 10:00:00"); break;
      case Local::kOtherModeOnly: Write(path, same, "2026-12-01 10:00:00");
#ifndef _WIN32
        chmod(Path(path).c_str(), 0600);
#endif
        break;
      // On Windows the body goes together with its break, and the case falls through to kSame.
      case Local::kFifo:
#ifndef _WIN32
        // mkfifo creates no parent folders.
        tree_.MakeDir(name_ + "/" + path.substr(0, path.rfind('/')));
        mkfifo(Path(path).c_str(), 0644);
        break;
#endif
      case Local::kSame: Write(path, same, "2026-12-01 10:00:00"); break;
      // The file inside makes the target's own path a folder.
      case Local::kFolder: Write(path + "/inhalt.txt", "bleibt", ""); break;
      // Sure only for home/config.pro: the two files in text share a folder, which the other one
      // may have laid.
      case Local::kNoFolder: break;  // not even its folder
      case Local::kOlderWithAFolderAsItsBackup:
        Write(path, "older\n", "2026-11-15 09:30:12");
        Write(path + ".bak/inhalt.txt", "bleibt", "");
        break;
    }
  }

  void Directory(const std::string& name, Work kind) {
    const int files = kind == Work::kFull ? 101 : 2;
    if (kind == Work::kMissing) return;
    tree_.MakeDir(name_ + "/" + name);
    for (int i = 0; i < files; ++i) Write(name + "/f" + std::to_string(i), "x", "");
  }

  // A reference: the tree must outlive the workstation.
  const testing::TempTree& tree_;
  std::string name_;
  std::unique_ptr<FileSystem> fs_ = MakeRealFileSystem();
};

// The path must open the line after two spaces and be followed by a colon, so a line on
// "config.pro.bak" does not count for "config.pro". Lines with "Dateien.", "Datei." or "lässt sie"
// do not count as telling a change.
bool ToldAsChanged(const std::vector<std::string>& lines, const std::string& path) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    const bool names = line.rfind("  " + path + ": ", 0) == 0 || line.rfind("  " + path + "/: ", 0) == 0 ||
                       line.rfind("  " + path + "\\: ", 0) == 0;
    return names && line.find("Dateien.") == std::string::npos && line.find("Datei.") == std::string::npos &&
           line.find("lässt sie") == std::string::npos;
  });
}

TEST(DryRunAgreementTest, OnRandomWorkstationsTheDryRunIsTheStart) {
  testing::TempTree tree;
  // One generator runs through all forty stations: one more draw in the constructor changes every
  // station after it.
  std::mt19937 random(20261225);
  for (int n = 0; n < 40; ++n) {
    const std::string name = "ws" + std::to_string(n);
    Workstation station(tree, name, random);
    const std::string root = tree.Path(name);
    const auto before = Snapshot(root);
    std::vector<std::string> told, logged;
    // The dry run goes first, because the start alters the tree that both must judge.
    const RunStatus predicted = station.Start(true, &told);
    ASSERT_EQ(Snapshot(root), before) << name << ": the dry run changed something";
    const RunStatus status = station.Start(false, &logged);
    EXPECT_EQ(predicted, status) << name << "\n"
                                 << ::testing::PrintToString(told) << "\n"
                                 << ::testing::PrintToString(logged);
    const auto after = Snapshot(root);
    for (const auto& [path, what] : after) {
      const auto was = before.find(path);
      if (was != before.end() && was->second == what) continue;
      // A backup goes with the replacement told; a file in a new folder with the folder.
      if (path.size() > 4 && path.compare(path.size() - 4, 4, ".bak") == 0) continue;
      EXPECT_TRUE(ToldAsChanged(told, path)) << name << ": " << path << " changed but was not told\n"
                                             << ::testing::PrintToString(told);
    }
    // What the start removed is missing from `after`, so the loop above cannot see it.
    for (const auto& [path, what] : before) {
      if (after.count(path) == 0) {
        EXPECT_TRUE(ToldAsChanged(told, path)) << name << ": " << path << " went";
      }
    }
  }
}

}  // namespace
}  // namespace kavelin
