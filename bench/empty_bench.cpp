// Emptying a plot directory of N files (answered Ja) against
// `find DIR -maxdepth 1 -type f -delete` on an identical directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "bench_tree.h"
#include "null_window.h"
#include "platform/file_system.h"
#include "run/housekeeping.h"

namespace kavelin::bench {
namespace {

void Fill(const std::string& dir, int count) {
  for (int i = 0; i < count; ++i) {
    int fd = open((dir + "/plot" + std::to_string(i) + ".plt").c_str(), O_WRONLY | O_CREAT, 0644);
    close(fd);
  }
}

void BM_EmptyPlot(benchmark::State& state) {
  testing::TempTree tree;
  tree.MakeDir("plot");
  auto fs = MakeRealFileSystem();
  NullWindow window;
  FixedBoxes boxes(kAnswerYes);
  RunContext context{*fs, window, boxes, tree.Path("app"), {tree.Path("plot/"), tree.Path("plot/")}};
  for (auto _ : state) {
    Fill(tree.Path("plot"), static_cast<int>(state.range(0)));
    auto start = std::chrono::steady_clock::now();
    KeepWorkingDirectory(PlotRow(tree.Path("plot/")), tree.Path("plot/"), context);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_EmptyPlot)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_EmptyPlotFind(benchmark::State& state) {
  testing::TempTree tree;
  tree.MakeDir("plot");
  for (auto _ : state) {
    Fill(tree.Path("plot"), static_cast<int>(state.range(0)));
    state.SetIterationTime(RunCommand({"find", tree.Path("plot"), "-maxdepth", "1", "-type", "f", "-delete"}));
  }
}
BENCHMARK(BM_EmptyPlotFind)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kavelin::bench
