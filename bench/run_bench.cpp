// The update run of a typical start against straight-line code that makes
// the file-system calls the rules need for the same decisions and nothing
// else.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <thread>

#include "bench_tree.h"
#include "copy/file_system.h"
#include "floor_run.h"
#include "run/unattended.h"
#include "run/update_run.h"

namespace kavelin::bench {
namespace {

// Three identical workstations kept from one repetition to the next, as a
// workstation keeps its files from one login to the next: the program's and
// one for each order of the floor. Each has had its first start, so that
// config.sup is in step and every backup is there.
struct KeptWorkstations {
  testing::TempTree ours, oneAfterAnother, sideBySide;
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem();
  UnattendedWindow window;
  UnattendedBoxes boxes;
  RunContext context{*fs, window, boxes, {ours.Path("app"), {ours.Path("fb/plot/"), ours.Path("fb/trail/")}}};
  int round = 0;

  KeptWorkstations() {
    for (const testing::TempTree* tree : {&ours, &oneAfterAnother, &sideBySide}) {
      LayTypicalWorkstation(*tree);
      SaveServerProAnew(*tree, round);
    }
    ++round;
    // A workstation's kavelin.ini was written long before its login: one
    // written in the last 2 s costs the program a pause for a save that may
    // still be going on.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    RunOurs();
    RunFloor(oneAfterAnother, FloorOrder::kOneAfterAnother);
    RunFloor(sideBySide, FloorOrder::kSideBySide);
  }
  double RunOurs() {
    RunStatus status = RunStatus::kDone;
    const double seconds = SecondsOf([&] { status = RunUpdate(context); });
    if (status != RunStatus::kDone) {
      std::fprintf(stderr, "update run: the program's run did not end in step\n");
      std::exit(1);
    }
    return seconds;
  }
  static double RunFloor(const testing::TempTree& tree, FloorOrder order) {
    bool held = false;
    const double seconds = SecondsOf([&] { held = FloorUpdateRun(tree.Path("app/kavelin.ini"), order); });
    FloorMustHold(held, "update run");
    return seconds;
  }
};

// One typical start a repetition: the server's config.pro was saved anew
// since the last one, config.sup and the home config.pro are in step. The
// three sides run in a new order each time (all six turn by turn), so that
// each meets the machine in every state. The floor is the faster of its two
// orders on this disk (the driver compares their medians), each given as a
// ratio of its own.
void BM_UpdateRun(benchmark::State& state) {
  static KeptWorkstations kept;
  for (auto _ : state) {
    for (const testing::TempTree* tree : {&kept.ours, &kept.oneAfterAnother, &kept.sideBySide}) {
      SaveServerProAnew(*tree, kept.round);
    }
    std::array<std::function<double()>, 3> sides = {
        [&] { return kept.RunOurs(); },
        [&] { return KeptWorkstations::RunFloor(kept.oneAfterAnother, FloorOrder::kOneAfterAnother); },
        [&] { return KeptWorkstations::RunFloor(kept.sideBySide, FloorOrder::kSideBySide); }};
    std::array<int, 3> order = {0, 1, 2};
    for (int turn = kept.round % 6; turn > 0; --turn) std::next_permutation(order.begin(), order.end());
    ++kept.round;
    std::array<double, 3> seconds{};
    for (int side : order) seconds[static_cast<std::size_t>(side)] = sides[static_cast<std::size_t>(side)]();
    state.SetIterationTime(seconds[0]);
    state.counters["floor_seconds_one_after_another"] = seconds[1];
    state.counters["floor_seconds_side_by_side"] = seconds[2];
    state.counters["ratio_one_after_another"] = seconds[0] / seconds[1];
    state.counters["ratio_side_by_side"] = seconds[0] / seconds[2];
  }
}
BENCHMARK(BM_UpdateRun)->Apply(Paired<benchmark::kMicrosecond, 101>);

}  // namespace
}  // namespace kavelin::bench
