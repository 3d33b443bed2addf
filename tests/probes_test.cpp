/*
 * Asks the two path probes, FileExists and DirExists, about paths in a small real tree and
 * compares both answers with a table. A second test puts a file system whose Inspect fails in
 * front of the real one, and a probe that cannot look must then answer no. Each test builds its
 * own tree, so their order does not matter.
 */
#include "filefacts/probes.h"

#include <gtest/gtest.h>

#include "support/fault_file_system.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

using testing::TempTree;

struct ProbeCase {
  const char* name;
  std::string relative;  // "" is the empty text, not the tree
  bool fileExists;
  bool dirExists;
};
// Tests are listed by the case name, not a dump of its bytes.
void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class ProbesTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbesTest, AnswerAsThePathIs) {
  TempTree tree;
  tree.Write("server/config.pro", "x");
  tree.MakeDir("plot");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  std::string path = GetParam().relative.empty() ? "" : tree.Path(GetParam().relative);
  EXPECT_EQ(FileExists(*fs, path), GetParam().fileExists);
  EXPECT_EQ(DirExists(*fs, path), GetParam().dirExists);
}

// The case name becomes part of the test's name, so it must be unique and hold no spaces or
// dashes. A trailing separator keeps "plot/" a directory but makes "server/config.pro/" neither
// kind.
INSTANTIATE_TEST_SUITE_P(Paths, ProbesTest,
                         ::testing::Values(ProbeCase{"ExistingFile", "server/config.pro", true, false},
                                           ProbeCase{"EmptyText", "", false, false},
                                           ProbeCase{"MissingFile", "server/config.sup", false, false},
                                           ProbeCase{"MissingDirectoryPart", "nirgends/config.pro", false, false},
                                           ProbeCase{"DirectoryWithSeparator", "plot/", false, true},
                                           ProbeCase{"DirectoryWithoutSeparator", "plot", false, true},
                                           ProbeCase{"FileWithSeparator", "server/config.pro/", false, false}),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return info.param.name; });

TEST(Probes, AnyFailureIsNo) {
  TempTree tree;
  tree.Write("a.pro", "x");
  tree.MakeDir("plot");
  std::unique_ptr<FileSystem> real = MakeRealFileSystem();
  testing::FaultFileSystem fs(*real);
  // Both paths below exist, so a no can come only from this failure.
  fs.Fail(testing::FileOp::Inspect);
  EXPECT_FALSE(FileExists(fs, tree.Path("a.pro")));
  EXPECT_FALSE(DirExists(fs, tree.Path("plot")));
}

}  // namespace
}  // namespace kavelin
