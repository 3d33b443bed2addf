// Emptying a plot directory of N files (answered Ja) against the shortest
// in-process code that does the same: list the directory, unlink each plain
// file (floor_empty.h).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_tree.h"
#include "copy/file_system.h"
#include "fixed_boxes.h"
#include "floor_empty.h"
#include "run/housekeeping.h"
#include "run/unattended.h"

namespace kavelin::bench {
namespace {

// Each repetition empties the directory twice, once by the program and once
// by the floor, in alternating order, so that both meet the machine in the same
// state; the figure is the median of the pairs' ratios.
void BM_EmptyPlot(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  testing::TempTree tree;
  tree.MakeDir("plot");
  auto fs = MakeRealFileSystem();
  UnattendedWindow window;
  FixedBoxes boxes(kAnswerYes);
  RunContext context{*fs, window, boxes, {tree.Path("app"), {tree.Path("plot/"), tree.Path("plot/")}}};
  RunLog log(context);
  auto ours = [&] {
    Fill(tree.Path("plot"), count);
    return SecondsOf(
        [&] { KeepWorkingDirectory(PlotDirectoryKind(tree.Path("plot/")), tree.Path("plot/"), context, log); });
  };
  auto find = [&] {
    Fill(tree.Path("plot"), count);
    return SecondsOf([&] { EmptyInProcess(tree.Path("plot")); });
  };
  RunPairs(state, ours, find);
}
// At least 31 pairs where a pair takes under a second.
BENCHMARK(BM_EmptyPlot)->Arg(1000)->Arg(10000)->Apply(Paired<benchmark::kMillisecond, 31>);
BENCHMARK(BM_EmptyPlot)->Arg(50000)->Apply(Paired<benchmark::kMillisecond, 9>);

// The program's time per file at 50,000 files over that at 1,000, the two
// sizes emptied in alternating order in each repetition (the machine's speed
// drifts between benchmarks); the figure is the median of the pairs' ratios.
void BM_EmptyGrowth(benchmark::State& state) {
  testing::TempTree tree;
  tree.MakeDir("small");
  tree.MakeDir("large");
  auto fs = MakeRealFileSystem();
  UnattendedWindow window;
  FixedBoxes boxes(kAnswerYes);
  RunContext context{*fs, window, boxes, {tree.Path("app"), {tree.Path("small/"), tree.Path("large/")}}};
  RunLog log(context);
  auto perFile = [&](const std::string& dir, int count) {
    Fill(tree.Path(dir), count);
    return SecondsOf([&] {
             KeepWorkingDirectory(PlotDirectoryKind(tree.Path(dir + "/")), tree.Path(dir + "/"), context, log);
           }) /
           count;
  };
  static int round = 0;
  for (auto _ : state) {
    double small, large;
    if (round++ % 2 == 0) {
      small = perFile("small", 1000);
      large = perFile("large", 50000);
    } else {
      large = perFile("large", 50000);
      small = perFile("small", 1000);
    }
    state.SetIterationTime(large * 50000);
    state.counters["growth"] = large / small;
  }
}
BENCHMARK(BM_EmptyGrowth)->Apply(Paired<benchmark::kMillisecond, 9>);

}  // namespace
}  // namespace kavelin::bench
