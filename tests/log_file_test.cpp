#include "platform/log_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "support/temp_tree.h"

namespace kavelin {
namespace {

// Starts sharing one log file: each line arrives whole, never torn or
// joined with another start's, however long it is.
TEST(LogFile, LinesOfStartsSharingTheFileStayWhole) {
  testing::TempTree tree;
  constexpr int kWriters = 4, kLines = 200;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      std::unique_ptr<LogFile> log;
      ASSERT_TRUE(LogFile::Open(tree.Path("kavelin.log"), Deadline(), &log));
      const std::string line(1000 + 700 * w, static_cast<char>('a' + w));
      for (int i = 0; i < kLines; ++i) *log << line << '\n' << std::flush;
      std::string why;
      EXPECT_TRUE(log->Finish(&why)) << why;
    });
  }
  for (std::thread& writer : writers) writer.join();
  std::istringstream content(tree.Read("kavelin.log"));
  int lines = 0;
  for (std::string line; std::getline(content, line); ++lines) {
    ASSERT_FALSE(line.empty()) << "line " << lines;
    const int w = line[0] - 'a';
    ASSERT_TRUE(w >= 0 && w < kWriters) << "line " << lines;
    ASSERT_EQ(line, std::string(1000 + 700 * w, line[0])) << "line " << lines << " is torn or joined";
  }
  EXPECT_EQ(lines, kWriters * kLines);
}

TEST(LogFile, AFolderIsRefusedAndAnExistingFileIsAppendedTo) {
  testing::TempTree tree;
  tree.MakeDir("logs");
  std::unique_ptr<LogFile> log;
  EXPECT_FALSE(LogFile::Open(tree.Path("logs"), Deadline(), &log));
  tree.Write("kavelin.log", "gestern\n");
  ASSERT_TRUE(LogFile::Open(tree.Path("kavelin.log"), Deadline(), &log));
  *log << "heute" << '\n' << std::flush;
  std::string why;
  EXPECT_TRUE(log->Finish(&why)) << why;
  *log << "zu spät" << '\n' << std::flush;  // after its end: dropped
  log.reset();
  EXPECT_EQ(tree.Read("kavelin.log"), "gestern\nheute\n");
}

}  // namespace
}  // namespace kavelin
