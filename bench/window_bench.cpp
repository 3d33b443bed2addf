// A whole start that empties a plot directory of 10,000 files (answered Ja)
// through the real window, Form1, and the queued calls of its run, against
// the same work done the shortest way: the update run written out by hand
// and the unlinks on a thread, beside the baseline's window. Both in this
// process, under the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench_tree.h"
#include "copy/file_system.h"
#include "fixed_boxes.h"
#include "floor_empty.h"
#include "floor_run.h"
#include "run/unattended.h"
#include "run/update_run.h"
#include "windows/form1.h"
#include "windows/started_run.h"

namespace kavelin::bench {
namespace {

constexpr int kFiles = 10000;

// Two identical workstations kept from one repetition to the next, as a
// workstation keeps its files: each has had its first start (config.sup in
// step), and its kavelin.ini was written long before (one written in the
// last 2 s costs the program a pause for a save that may still go on).
struct KeptWorkstations {
  testing::TempTree ours, floor;
  KeptWorkstations() {
    LayTypicalWorkstation(ours);
    LayTypicalWorkstation(floor);
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    auto fs = MakeRealFileSystem();
    UnattendedWindow window;
    UnattendedBoxes boxes;
    RunContext context{*fs, window, boxes, {ours.Path("app"), {ours.Path("fb/plot/"), ours.Path("fb/trail/")}}};
    if (RunUpdate(context) != RunStatus::kDone) {
      std::fprintf(stderr, "empty-10000-window: the program's first start did not end in step\n");
      std::exit(1);
    }
    FloorMustHold(FloorUpdateRun(floor.Path("app/kavelin.ini"), FloorOrder::kOneAfterAnother), "empty-10000-window");
  }
};

void BM_EmptyWindow(benchmark::State& state) {
  static KeptWorkstations kept;
  const testing::TempTree &ourTree = kept.ours, &floorTree = kept.floor;
  auto fs = MakeRealFileSystem();
  FixedBoxes boxes(kAnswerYes);
  auto ours = [&] {
    MakeServerNewer(ourTree);
    Fill(ourTree.Path("work/plot"), kFiles);
    return SecondsOf([&] {
      StartedRun run(*fs, ourTree.Path("app"), {ourTree.Path("fb/plot/"), ourTree.Path("fb/trail/")}, nullptr);
      Form1 form(run, &boxes);
      form.Load();
      while (!form.RunEnded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
  };
  auto floor = [&] {
    MakeServerNewer(floorTree);
    Fill(floorTree.Path("work/plot"), kFiles);
    return SecondsOf([&] {
      std::thread run([&] {
        FloorMustHold(FloorUpdateRun(floorTree.Path("app/kavelin.ini"), FloorOrder::kOneAfterAnother),
                      "empty-10000-window");
        EmptyInProcess(floorTree.Path("work/plot"));
      });
      QWidget window;
      window.resize(419, 182);
      QListWidget list(&window);
      list.setGeometry(8, 12, 285, 121);
      window.show();
      QCoreApplication::processEvents();
      run.join();
      list.addItem(QStringLiteral("ok."));
      QCoreApplication::processEvents();
    });
  };
  RunPairs(state, ours, floor);
}
BENCHMARK(BM_EmptyWindow)->Apply(Paired<benchmark::kMillisecond, 31>);

}  // namespace
}  // namespace kavelin::bench

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
