#include "run/log_file.h"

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
      ASSERT_TRUE(LogFile::Open(tree.Path("kavelin.log"), Deadline(), &log, "[PC042 000" + std::to_string(w) + "] "));
      const std::string line(1000 + 700 * w, static_cast<char>('a' + w));
      for (int i = 0; i < kLines; ++i) *log << line << '\n' << std::flush;
      std::string why;
      EXPECT_TRUE(log->Finish(&why)) << why;
    });
  }
  for (std::thread& writer : writers) writer.join();
  // Each line ends as the system's text files do, and carries its start's tag.
  const std::string end = log_calls::LineEnd();
  const std::string content = tree.Read("kavelin.log");
  int lines = 0;
  for (std::size_t at = 0; at < content.size(); ++lines) {
    const std::size_t next = content.find(end, at);
    ASSERT_NE(next, std::string::npos) << "line " << lines << " without its end";
    const std::string line = content.substr(at, next - at);
    at = next + end.size();
    ASSERT_GE(line.size(), 13u) << "line " << lines;
    const int w = line[10] - '0';
    ASSERT_TRUE(w >= 0 && w < kWriters) << "line " << lines << ": " << line.substr(0, 13);
    ASSERT_EQ(line, "[PC042 000" + std::to_string(w) + "] " + std::string(1000 + 700 * w, static_cast<char>('a' + w)))
        << "line " << lines << " is torn or joined";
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
  EXPECT_EQ(tree.Read("kavelin.log"), std::string("gestern\nheute") + log_calls::LineEnd());
}

}  // namespace
}  // namespace kavelin
