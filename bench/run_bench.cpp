// The update run on a typical workstation against straight-line code that
// makes the file-system calls the rules need and nothing else.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench_tree.h"
#include "null_window.h"
#include "platform/file_system.h"
#include "run/update_run.h"

namespace kavelin::bench {
namespace {

void BM_UpdateRun(benchmark::State& state) {
  testing::TempTree tree;
  LayTypicalWorkstation(tree);
  auto fs = MakeRealFileSystem();
  NullWindow window;
  FixedBoxes boxes(kAnswerNo);
  RunContext context{*fs, window, boxes, tree.Path("app"), {tree.Path("fb/plot/"), tree.Path("fb/trail/")}};
  for (auto _ : state) {
    state.PauseTiming();
    MakeServerNewer(tree);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunUpdate(context));
  }
}
BENCHMARK(BM_UpdateRun)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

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
  fchmod(out, st.st_mode & 07777);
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

void BM_UpdateRunBaseline(benchmark::State& state) {
  testing::TempTree tree;
  LayTypicalWorkstation(tree);
  const std::string ini = tree.Path("app/kavelin.ini");
  for (auto _ : state) {
    state.PauseTiming();
    MakeServerNewer(tree);
    state.ResumeTiming();
    Exists(ini);
    std::string line[9];
    for (int n = 1; n <= 8; ++n) line[n] = ReadLine(ini, n);
    for (int n = 1; n <= 3; ++n) Exists(line[n]);
    Exists(line[5]);
    Exists(line[6]);
    SafeCopy(line[1], line[4]);
    if (Stamp(line[2]) > Stamp(line[5])) SafeCopy(line[2], line[5]);
    if (Stamp(line[3]) > Stamp(line[6])) SafeCopy(line[3], line[6]);
    for (int n = 7; n <= 8; ++n) {
      Exists(line[n]);
      benchmark::DoNotOptimize(ListPlain(line[n]));
    }
  }
}
BENCHMARK(BM_UpdateRunBaseline)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kavelin::bench
