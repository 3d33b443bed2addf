#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace kavelin::bench {

// A workstation with all files present and the server's config.pro newer.
inline void LayTypicalWorkstation(const testing::TempTree& tree) {
  tree.MakeDir("app");
  std::string settings;
  for (const char* line : {"server/config.sup", "server/config.pro", "server/home/config.pro", "local/text/config.sup",
                           "local/text/config.pro", "local/home/config.pro", "work/plot/", "work/trail/"}) {
    settings += tree.Path(line) + "\r\n";
  }
  tree.Write("app/kavelin.ini", settings);
  const std::string body(4000, 'c');
  tree.Write("server/config.sup", body, "2026-12-01 10:00:00");
  tree.Write("server/config.pro", body, "2026-12-01 10:00:00");
  tree.Write("server/home/config.pro", body, "2026-10-03 08:15:42");
  tree.Write("local/text/config.sup", body, "2026-11-15 09:30:12");
  tree.Write("local/text/config.pro", body, "2026-11-15 09:30:12");
  tree.Write("local/home/config.pro", body, "2026-10-03 08:15:42");
  for (int i = 0; i < 3; ++i) tree.Write("work/plot/p" + std::to_string(i) + ".plt", "p");
  tree.Write("work/trail/trail.txt.1", "t");
}

// `count` empty plot files in `dir`.
inline void Fill(const std::string& dir, int count) {
  for (int i = 0; i < count; ++i) {
    int fd = open((dir + "/plot" + std::to_string(i) + ".plt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
}

// Makes the server's config.pro newer than the local one again.
inline void MakeServerNewer(const testing::TempTree& tree) {
  tree.SetWriteTime("local/text/config.pro", "2026-11-15 09:30:12");
}

// The server's config.pro saved anew, as an administrator's edit does
// between two starts: other bytes (the same size, so that the old ones are
// compared before their backup) and a time `round` seconds later than the
// first.
inline void SaveServerProAnew(const testing::TempTree& tree, int round) {
  std::string body(4000, 'c');
  const std::string mark = std::to_string(round % 1000000);
  body.replace(0, mark.size(), mark);
  const std::time_t when = 1796119200 + round;  // 2026-12-01 10:00:00 UTC
  char utc[32];
  std::tm parts{};
  gmtime_r(&when, &parts);
  std::strftime(utc, sizeof utc, "%Y-%m-%d %H:%M:%S", &parts);
  tree.Write("server/config.pro", body, utc);
}

// A floor that fails has not done the work: its figure would mean nothing,
// so the benchmark ends.
inline void FloorMustHold(bool held, const char* floor) {
  if (held) return;
  std::fprintf(stderr, "%s: a call of the floor failed; the benchmark ends\n", floor);
  std::exit(1);
}

// The seconds `work` takes.
template <typename Work>
double SecondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One pair a repetition: the program's side and the floor's, each returning
// its seconds, in alternating order so that both meet the machine in the same
// state. The figure is the median of the pairs' "ratio"; the floor's time is
// the counter "floor_seconds".
template <typename Ours, typename Floor>
void RunPairs(benchmark::State& state, Ours ours, Floor floor) {
  static int round = 0;
  for (auto _ : state) {
    double oursTime, floorTime;
    if (round++ % 2 == 0) {
      oursTime = ours();
      floorTime = floor();
    } else {
      floorTime = floor();
      oursTime = ours();
    }
    state.SetIterationTime(oursTime);
    state.counters["floor_seconds"] = floorTime;
    state.counters["ratio"] = oursTime / floorTime;
  }
}

// How every figure here is registered: each repetition timed by hand, once
// (one pair of RunPairs), `pairs` repetitions, only their aggregates reported.
template <benchmark::TimeUnit unit, int pairs>
void Paired(benchmark::internal::Benchmark* figure) {
  figure->UseManualTime()->Unit(unit)->Iterations(1)->Repetitions(pairs)->ReportAggregatesOnly(true);
}

}  // namespace kavelin::bench
