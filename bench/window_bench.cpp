// A whole start that empties a plot directory of 10,000 files (answered Ja)
// through the real window, Form1, and the queued calls of its run, against
// the same work done the shortest way: the update run written out by hand
// and the unlinks on a thread, beside the baseline's window. Both in this
// process, under the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <thread>

#include "bench_tree.h"
#include "fixed_boxes.h"
#include "floor_empty.h"
#include "floor_run.h"
#include "platform/file_system.h"
#include "windows/form1.h"
#include "windows/started_run.h"

namespace kavelin::bench {
namespace {

constexpr int kFiles = 10000;

void BM_EmptyWindow(benchmark::State& state) {
  testing::TempTree ourTree, floorTree;
  LayTypicalWorkstation(ourTree);
  LayTypicalWorkstation(floorTree);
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
