// A folder, a FIFO or a device where a local configuration file belongs: the
// start says so by its path, leaves it as it is, and ends with status 1; the
// dry run predicts the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "run/dry_run.h"
#include "run/run_log.h"
#include "support/run_fixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kavelin {
namespace {

enum class Thing { kFolder, kFifo, kDevice };

struct NoFile {
  const char* name;
  Thing thing;
  int line;  // 3, 4 or 5: which local line names it
};
void PrintTo(const NoFile& c, std::ostream* out) { *out << c.name; }

class LocalNotAFileTest : public testing::RunFixture, public ::testing::WithParamInterface<NoFile> {
 protected:
  // Puts the thing where the line's file is; what a look at it shows later.
  std::string Plant(const std::string& relative) {
    std::filesystem::remove(testing::FsPath(tree.Path(relative)));
    switch (GetParam().thing) {
      case Thing::kFolder: tree.Write(relative + "/inhalt.txt", "bleibt"); return "directory";
#ifndef _WIN32
      case Thing::kFifo: EXPECT_EQ(mkfifo(tree.Path(relative).c_str(), 0644), 0); return "fifo";
      case Thing::kDevice: std::filesystem::create_symlink("/dev/null", tree.Path(relative)); return "device";
#else
      default: break;
#endif
    }
    return "";
  }
  static std::string Kind(const std::filesystem::path& path) {
    const auto status = std::filesystem::status(path);
    if (std::filesystem::is_directory(status)) return "directory";
    if (std::filesystem::is_fifo(status)) return "fifo";
    if (std::filesystem::is_character_file(status)) return "device";
    return "other";
  }
  bool Logged(const std::string& line) const { return std::count(window.log.begin(), window.log.end(), line) == 1; }
};

TEST_P(LocalNotAFileTest, IsToldLeftAloneAndCostsTheStartItsZero) {
  const NoFile c = GetParam();
#ifdef _WIN32
  if (c.thing != Thing::kFolder) GTEST_SKIP() << "no FIFO or device under Windows";
#endif
  LayTypicalTree();
  const char* relative[] = {"", "", "", "local/text/config.sup", "local/text/config.pro", "local/home/config.pro"};
  const std::string kind = Plant(relative[c.line]);
  const std::string path = tree.Path(relative[c.line]);

  RunContext context{
      fs, window, boxes, {tree.Path("app"), {tree.Path("fallback/plot/"), tree.Path("fallback/trail/")}, &transcript}};
  const RunStatus predicted = DryRun(context);
  ASSERT_TRUE(Run());
  const std::string why = c.thing == Thing::kFolder ? "ist keine Datei, sondern ein Verzeichnis" : "ist keine Datei";
  EXPECT_TRUE(Logged("Fehler beim Schreiben von \"" + path + "\": " + why)) << ::testing::PrintToString(window.log);
  EXPECT_EQ(std::count_if(window.log.begin(), window.log.end(),
                          [&](const std::string& line) { return line.find(path) != std::string::npos; }),
            1)
      << "one clear line, no \"wird angelegt\" before it";
  EXPECT_EQ(Kind(testing::FsPath(path)), kind);
  if (c.thing == Thing::kFolder) {
    EXPECT_EQ(tree.Read(std::string(relative[c.line]) + "/inhalt.txt"), "bleibt");
  }
  EXPECT_EQ(status, RunStatus::kDoneWithTrouble);
  EXPECT_EQ(predicted, status);
  EXPECT_EQ(window.log.back(), kEndedWithTroubleLine);
  // The other files are kept in step as usual.
  if (c.line != 3) {
    EXPECT_EQ(tree.Read("local/text/config.sup"), "sup neu\n");
  }
  if (c.line != 4) {
    EXPECT_EQ(tree.Read("local/text/config.pro"), "pro neu\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Things, LocalNotAFileTest,
    ::testing::Values(NoFile{"FolderAsSup", Thing::kFolder, 3}, NoFile{"FolderAsPro", Thing::kFolder, 4},
                      NoFile{"FolderAsHome", Thing::kFolder, 5}, NoFile{"FifoAsSup", Thing::kFifo, 3},
                      NoFile{"FifoAsPro", Thing::kFifo, 4}, NoFile{"FifoAsHome", Thing::kFifo, 5},
                      NoFile{"DeviceAsSup", Thing::kDevice, 3}, NoFile{"DeviceAsPro", Thing::kDevice, 4}),
    [](const ::testing::TestParamInfo<NoFile>& info) { return info.param.name; });

}  // namespace
}  // namespace kavelin
