/*
 * Checks how a file's write time becomes a fourteen-digit UTC stamp, and when a server file counts
 * as newer than its local copy. The file tests write into a temporary tree with a given UTC time,
 * read that time back through the real file system and compare the text or the verdict. The
 * calendar conversion is also driven directly with computed times, which reaches years far from
 * the present without needing a file dated so.
 */
#include "filefacts/stamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

#include "support/fault_file_system.h"
#include "support/process.h"
#include "support/temp_tree.h"

namespace kavelin {
namespace {

using testing::TempTree;

// Runs a test body in a far time zone and restores the old one.
class FarTimeZone {
 public:
  // The old zone is read in the initializer, before the body sets the new one; the other way round
  // the destructor would restore the test zone.
  explicit FarTimeZone(const char* zone) : old_(testing::TimeZone()) { testing::SetTimeZone(zone); }
  ~FarTimeZone() { testing::SetTimeZone(old_); }

 private:
  std::optional<std::string> old_;
};

TEST(Stamp, IsTheUtcWriteTimeToTheSecondInAnyTimeZone) {
  TempTree tree;
  tree.Write("config.pro", "x", "2004-03-07 14:05:09.750");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  // Stamps made from local time would differ here: Kiritimati is 14 hours ahead, giving
  // 20040308040509, and Adak 10 hours behind in March, giving 20040307040509. The last zone is a
  // POSIX rule, whose minus sign means east of UTC. The file's .750 is cut off, so the seconds
  // stay 09 and do not round to 10.
  for (const char* zone : {"UTC0", "Pacific/Kiritimati", "America/Adak", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
    FarTimeZone far(zone);
    EXPECT_EQ(StampText(StampedWriteTime(*fs, tree.Path("config.pro"))), "20040307140509") << zone;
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
  // 1969-12-31 23:59:59 is second -1, so division must round down rather than towards zero.
  // 2038-01-19 03:14:08 is second 2147483648, one more than a signed 32-bit count holds. In the
  // last case rounding .999 up would give 20270101000000.
  const WriteTimeCase cases[] = {
      {"1970-01-01 00:00:00", "19700101000000"},     {"1969-12-31 23:59:59", "19691231235959"},
      {"2000-02-29 12:30:45", "20000229123045"},     {"2024-02-29 23:59:59", "20240229235959"},
      {"2100-03-01 00:00:00", "21000301000000"},     {"2038-01-19 03:14:08", "20380119031408"},
      {"2026-12-31 23:59:59.999", "20261231235959"},
  };
  TempTree tree;
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  for (const WriteTimeCase& c : cases) {
    tree.Write("config.pro", "x", c.written);
    EXPECT_EQ(StampText(StampedWriteTime(*fs, tree.Path("config.pro"))), c.stamp) << c.written;
  }
}

struct DateCase {
  FileTime time;
  std::optional<std::string> stamp;
};

// Midnight UTC of the day plus the time of day; no time zone enters into it.
FileTime At(std::chrono::year_month_day day, int hours, int minutes, int seconds) {
  return std::chrono::sys_days{day} + std::chrono::hours{hours} + std::chrono::minutes{minutes} +
         std::chrono::seconds{seconds};
}

// The calendar fields come out as a stamp of four-digit years; times it
// cannot show have none.
TEST(FileTimeToSystemTime, GivesTheUtcCalendarFields) {
  using std::chrono::year;
  // Years 0 and 9999 are the first and last with a stamp; one second beyond either end gives
  // nullopt. The last time lies some 146 billion years ahead, more than std::chrono::year can
  // hold, so a year that wrapped round might look valid.
  const DateCase cases[] = {
      {At(year{2004} / 3 / 7, 14, 5, 9), "20040307140509"},
      {At(year{1999} / 12 / 31, 23, 59, 59), "19991231235959"},
      {At(year{1601} / 1 / 1, 0, 0, 0), "16010101000000"},
      {At(year{9999} / 12 / 31, 23, 59, 59), "99991231235959"},
      {At(year{0} / 1 / 1, 0, 0, 0), "00000101000000"},
      {At(year{10000} / 1 / 1, 0, 0, 0), std::nullopt},
      {At(year{-1} / 12 / 31, 23, 59, 59), std::nullopt},
      {FileTime{std::chrono::seconds{std::numeric_limits<std::int64_t>::max() / 2}}, std::nullopt},
  };
  for (const DateCase& c : cases) {
    std::optional<DateTime> value = FileTimeToSystemTime(c.time);
    // Both outcomes become an optional string, so one comparison covers a stamp and its absence,
    // and an empty value is never dereferenced.
    EXPECT_EQ(value ? std::optional<std::string>(FormatStamp(*value)) : std::nullopt, c.stamp)
        << c.time.time_since_epoch().count();
  }
}

TEST(ShowFileTimes, UnreadableSidesShowNotAvailableNeverAnOlderStamp) {
  TempTree tree;
  tree.Write("server/a.pro", "s", "2026-05-01 12:00:00");
  tree.Write("local/a.pro", "l", "2026-04-01 12:00:00");
  tree.MakeDir("server/dir.pro");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();

  FileTimes both = ShowFileTimes(*fs, tree.Path("server/a.pro"), tree.Path("local/a.pro"));
  EXPECT_EQ(StampText(both.server), "20260501120000");
  EXPECT_EQ(StampText(both.local), "20260401120000");
  EXPECT_TRUE(both.ServerIsNewer());

  // A missing server file is never "newer", though its caption compares greater.
  FileTimes serverMissing = ShowFileTimes(*fs, tree.Path("server/b.pro"), tree.Path("local/a.pro"));
  EXPECT_EQ(StampText(serverMissing.server), kNotAvailable);
  EXPECT_EQ(StampText(serverMissing.local), "20260401120000");
  EXPECT_FALSE(serverMissing.ServerIsNewer());

  FileTimes localMissing = ShowFileTimes(*fs, tree.Path("server/a.pro"), tree.Path("local/b.pro"));
  EXPECT_EQ(StampText(localMissing.server), "20260501120000");
  EXPECT_EQ(StampText(localMissing.local), kNotAvailable);
  EXPECT_FALSE(localMissing.ServerIsNewer());

  // A directory has a write time of its own, but it must not pass for that of a file.
  FileTimes directory = ShowFileTimes(*fs, tree.Path("server/dir.pro"), tree.Path("local/a.pro"));
  EXPECT_EQ(StampText(directory.server), kNotAvailable);
}

// Strictly later, to the second: a fraction of a second more is the same
// second, one second more is later.
TEST(ShowFileTimes, ServerIsNewerOnlyWhenWrittenAWholeSecondLater) {
  struct Case {
    const char* server;
    const char* local;
    bool newer;
  };
  // In the last case only the year is greater on the server; a comparison of single fields that
  // did not start with the year would get it wrong.
  const Case cases[] = {
      {"2026-05-01 12:00:01", "2026-05-01 12:00:00", true},
      {"2026-05-01 12:00:00.900", "2026-05-01 12:00:00.100", false},
      {"2026-05-01 12:00:00", "2026-05-01 12:00:00", false},
      {"2026-05-01 12:00:00", "2026-05-01 12:00:01", false},
      {"2027-01-01 00:00:00", "2026-12-31 23:59:59", true},
  };
  TempTree tree;
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  for (const Case& c : cases) {
    tree.Write("server/a.pro", "s", c.server);
    tree.Write("local/a.pro", "l", c.local);
    EXPECT_EQ(ShowFileTimes(*fs, tree.Path("server/a.pro"), tree.Path("local/a.pro")).ServerIsNewer(), c.newer)
        << c.server << " against " << c.local;
  }
}

TEST(ShowFileTimes, LongPathsHaveStampsToo) {
  TempTree tree;
  // 120 + 1 + 120 + 1 + 10 makes 252 characters below the tree's root, while each name stays under
  // the usual limit of 255.
  std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e') + "/config.pro";
  tree.Write(deep, "x", "2026-05-01 12:00:00");
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  // Were the path short, the stamp below would prove nothing about long ones.
  ASSERT_GT(tree.Path(deep).size(), 128u);
  EXPECT_EQ(StampText(ShowFileTimes(*fs, tree.Path(deep), tree.Path(deep)).server), "20260501120000");
}

}  // namespace
}  // namespace kavelin
