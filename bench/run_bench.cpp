// The update run on a typical workstation against straight-line code that
// makes the file-system calls the rules need for the same decisions and
// nothing else.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "bench_tree.h"
#include "null_window.h"
#include "platform/file_system.h"
#include "run/update_run.h"

namespace kavelin::bench {
namespace {

// The same work written out by hand.
std::string ReadLine(const std::string& path, int n) {
  int fd = open(path.c_str(), O_RDONLY);
  char buffer[4096];
  ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  std::string text(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = text.find('\n', start) + 1;
  std::size_t end = text.find('\n', start);
  return text.substr(start, end - start - (end > start && text[end - 1] == '\r'));
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

time_t Stamp(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  struct stat st;
  fstat(fd, &st);
  close(fd);
  return st.st_mtim.tv_sec;
}

// Whether `to` already has the bytes, mode and time (to the second) of `from`.
bool InStep(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY), old = open(to.c_str(), O_RDONLY);
  struct stat a, b;
  bool same = in >= 0 && old >= 0 && fstat(in, &a) == 0 && fstat(old, &b) == 0 && a.st_size == b.st_size &&
              a.st_mtim.tv_sec == b.st_mtim.tv_sec && (a.st_mode & 0777) == (b.st_mode & 0777);
  char x[1 << 16], y[1 << 16];
  for (ssize_t got; same && (got = read(in, x, sizeof x)) > 0;) {
    same = read(old, y, static_cast<std::size_t>(got)) == got && std::memcmp(x, y, static_cast<std::size_t>(got)) == 0;
  }
  close(in);
  close(old);
  return same;
}

// The old file kept as "<to>.bak": a second name, renamed over the last one.
void Backup(const std::string& to) {
  const std::string name = to.substr(0, to.rfind('/')) + "/.kavelin-bak.tmp";
  link(to.c_str(), name.c_str());
  rename(name.c_str(), (to + ".bak").c_str());
}

void SafeCopy(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY);
  struct stat st;
  fstat(in, &st);
  std::string dir = to.substr(0, to.rfind('/'));
  std::string temp = dir + "/.kavelin-XXXXXX.tmp";
  int out = mkstemps(temp.data(), 4);
  copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(st.st_size), 0);
  close(in);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  fchmod(out, st.st_mode & 0777);
  futimens(out, times);
  fsync(out);
  close(out);
  rename(temp.c_str(), to.c_str());
}

std::size_t ListPlain(const std::string& dir) {
  DIR* stream = opendir(dir.c_str());
  std::size_t count = 0;
  while (dirent* entry = readdir(stream)) count += entry->d_name[0] != '.' && entry->d_type == DT_REG;
  closedir(stream);
  return count;
}

// The update run and its floor, in alternating pairs on two identical
// trees. The floor makes the same decisions with the fewest calls: config.sup
// is written only when not in step, a replaced config.pro keeps its backup.
void BM_UpdateRun(benchmark::State& state) {
  testing::TempTree ourTree, floorTree;
  LayTypicalWorkstation(ourTree);
  LayTypicalWorkstation(floorTree);
  auto fs = MakeRealFileSystem();
  NullWindow window;
  FixedBoxes boxes(kAnswerNo);
  RunContext context{*fs, window, boxes, ourTree.Path("app"), {ourTree.Path("fb/plot/"), ourTree.Path("fb/trail/")}};
  const std::string ini = floorTree.Path("app/kavelin.ini");
  auto ours = [&] {
    MakeServerNewer(ourTree);
    return SecondsOf([&] { benchmark::DoNotOptimize(RunUpdate(context)); });
  };
  auto floor = [&] {
    MakeServerNewer(floorTree);
    return SecondsOf([&] {
      Exists(ini);
      std::string line[9];
      for (int n = 1; n <= 8; ++n) line[n] = ReadLine(ini, n);
      for (int n = 1; n <= 3; ++n) Exists(line[n]);
      Exists(line[5]);
      Exists(line[6]);
      if (!InStep(line[1], line[4])) SafeCopy(line[1], line[4]);
      for (int pair = 2; pair <= 3; ++pair) {
        if (Stamp(line[pair]) > Stamp(line[pair + 3])) {
          Backup(line[pair + 3]);
          SafeCopy(line[pair], line[pair + 3]);
        }
      }
      for (int n = 7; n <= 8; ++n) {
        Exists(line[n]);
        benchmark::DoNotOptimize(ListPlain(line[n]));
      }
    });
  };
  RunPairs(state, ours, floor);
}
BENCHMARK(BM_UpdateRun)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(101)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kavelin::bench
