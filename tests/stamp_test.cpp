#include <gtest/gtest.h>

#include <optional>

#include "filefacts/stamp.h"
#include "support/fault_file_system.h"
#include "support/process.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

using testing::TempTree;

// Runs a test body in a far time zone and restores the old one.
class FarTimeZone {
 public:
  explicit FarTimeZone(const char* zone) : old_(testing::TimeZone()) { testing::SetTimeZone(zone); }
  ~FarTimeZone() { testing::SetTimeZone(old_); }

 private:
  std::optional<std::string> old_;
};

TEST(Stamp, IsTheUtcWriteTimeToTheSecondInAnyTimeZone) {
  TempTree tree;
  tree.Write("config.pro", "x", "2004-03-07 14:05:09.750");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  for (const char* zone : {"UTC0", "Pacific/Kiritimati", "America/Adak", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
    FarTimeZone far(zone);
    EXPECT_EQ(FileStamp(*fs, tree.Path("config.pro")), std::optional<std::string>("20040307140509")) << zone;
  }
}

struct WriteTimeCase {
  const char* written;  // UTC
  const char* stamp;
};

// The calendar's edges: the epoch and just before it, leap days of a
// century and of a 400-year cycle, a century without one, the end of
// 32-bit seconds.
TEST(Stamp, ReadsTheCalendarAtItsEdges) {
  const WriteTimeCase cases[] = {
      {"1970-01-01 00:00:00", "19700101000000"}, {"1969-12-31 23:59:59", "19691231235959"},
      {"2000-02-29 12:30:45", "20000229123045"}, {"2024-02-29 23:59:59", "20240229235959"},
      {"2100-03-01 00:00:00", "21000301000000"}, {"2038-01-19 03:14:08", "20380119031408"},
      {"2026-12-31 23:59:59.999", "20261231235959"},
  };
  TempTree tree;
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  for (const WriteTimeCase& c : cases) {
    tree.Write("config.pro", "x", c.written);
    EXPECT_EQ(FileStamp(*fs, tree.Path("config.pro")), std::optional<std::string>(c.stamp)) << c.written;
  }
}

struct DateCase {
  SystemTime st;
  std::optional<std::string> stamp;
};

TEST(SystemTimeToDate, BuildsTheSameStampAsTheFields) {
  const DateCase cases[] = {
      {{2004, 3, 7, 14, 5, 9, 750}, "20040307140509"},
      {{1999, 12, 31, 23, 59, 59, 0}, "19991231235959"},
      {{2024, 2, 29, 0, 0, 0, 0}, "20240229000000"},
      {{2026, 1, 1, 9, 0, 5, 0}, "20260101090005"},
      {{2023, 2, 29, 0, 0, 0, 0}, std::nullopt},  // no such day
      {{2026, 13, 1, 0, 0, 0, 0}, std::nullopt},
      {{2026, 1, 1, 24, 0, 0, 0}, std::nullopt},
  };
  for (const DateCase& c : cases) {
    std::optional<DateTime> value = SystemTimeToDate(c.st);
    EXPECT_EQ(value ? std::optional<std::string>(FormatStamp(*value)) : std::nullopt, c.stamp)
        << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay << " " << c.st.wHour;
  }
}

TEST(Stamp, NotAvailableComparesGreaterThanEveryStamp) {
  EXPECT_GT(kNotAvailable, std::string("99991231235959"));
  EXPECT_LT(std::string("20040307140508"), std::string("20040307140509"));
}

TEST(ShowFileTimes, UnreadableSidesShowNotAvailableNeverAnOlderStamp) {
  TempTree tree;
  tree.Write("server/a.pro", "s", "2026-05-01 12:00:00");
  tree.Write("local/a.pro", "l", "2026-04-01 12:00:00");
  tree.MakeDir("server/dir.pro");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();

  FileTimes both = ShowFileTimes(*fs, tree.Path("server/a.pro"), tree.Path("local/a.pro"));
  EXPECT_EQ(both.label2, "20260501120000");
  EXPECT_EQ(both.label3, "20260401120000");
  EXPECT_TRUE(both.bothRead);

  FileTimes serverMissing = ShowFileTimes(*fs, tree.Path("server/b.pro"), tree.Path("local/a.pro"));
  EXPECT_EQ(serverMissing.label2, kNotAvailable);
  EXPECT_EQ(serverMissing.label3, "20260401120000");
  EXPECT_FALSE(serverMissing.bothRead);

  FileTimes localMissing = ShowFileTimes(*fs, tree.Path("server/a.pro"), tree.Path("local/b.pro"));
  EXPECT_EQ(localMissing.label2, "20260501120000");
  EXPECT_EQ(localMissing.label3, kNotAvailable);
  EXPECT_FALSE(localMissing.bothRead);

  FileTimes directory = ShowFileTimes(*fs, tree.Path("server/dir.pro"), tree.Path("local/a.pro"));
  EXPECT_EQ(directory.label2, kNotAvailable);
}

TEST(ShowFileTimes, LongPathsHaveStampsToo) {
  TempTree tree;
  std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e') + "/config.pro";
  tree.Write(deep, "x", "2026-05-01 12:00:00");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  ASSERT_GT(tree.Path(deep).size(), 128u);
  EXPECT_EQ(ShowFileTimes(*fs, tree.Path(deep), tree.Path(deep)).label2, "20260501120000");
}

}  // namespace
}  // namespace kavelin
