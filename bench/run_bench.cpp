// The update run on a typical workstation against straight-line code that
// makes the file-system calls the rules need for the same decisions and
// nothing else.
#include <benchmark/benchmark.h>

#include "bench_tree.h"
#include "floor_run.h"
#include "platform/file_system.h"
#include "run/unattended.h"
#include "run/update_run.h"

namespace kavelin::bench {
namespace {

// The update run and its floor, in alternating pairs on two identical
// trees. The floor makes the same decisions with the fewest calls: config.sup
// is written only when not in step, a replaced config.pro keeps its backup.
void BM_UpdateRun(benchmark::State& state) {
  testing::TempTree ourTree, floorTree;
  LayTypicalWorkstation(ourTree);
  LayTypicalWorkstation(floorTree);
  auto fs = MakeRealFileSystem();
  UnattendedWindow window;
  UnattendedBoxes boxes;
  RunContext context{*fs, window, boxes, ourTree.Path("app"), {ourTree.Path("fb/plot/"), ourTree.Path("fb/trail/")}};
  const std::string ini = floorTree.Path("app/kavelin.ini");
  auto ours = [&] {
    MakeServerNewer(ourTree);
    return SecondsOf([&] { benchmark::DoNotOptimize(RunUpdate(context)); });
  };
  auto floor = [&] {
    MakeServerNewer(floorTree);
    return SecondsOf([&] { benchmark::DoNotOptimize(FloorUpdateRun(ini)); });
  };
  RunPairs(state, ours, floor);
}
BENCHMARK(BM_UpdateRun)->Apply(Paired<benchmark::kMicrosecond, 101>);

}  // namespace
}  // namespace kavelin::bench
