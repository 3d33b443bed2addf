// The crash-safe copy of a 50 MB file against `cp --preserve=timestamps`
// followed by `sync` of the copied file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench_tree.h"
#include "platform/file_system.h"

namespace kavelin::bench {
namespace {

constexpr std::size_t kSize = 50u << 20;

void MakeSource(const testing::TempTree& tree) {
  std::string body(kSize, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 2654435761u) >> 13);
  tree.Write("server/big.pro", body, "2026-12-01 10:00:00");
  tree.MakeDir("local");
}

void BM_Copy50MB(benchmark::State& state) {
  testing::TempTree tree;
  MakeSource(tree);
  auto fs = MakeRealFileSystem();
  for (auto _ : state) {
    std::filesystem::remove(tree.Path("local/big.pro"));
    auto start = std::chrono::steady_clock::now();
    fs->CopyFile(tree.Path("server/big.pro"), tree.Path("local/big.pro"), false, false);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_Copy50MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_Copy50MBCp(benchmark::State& state) {
  testing::TempTree tree;
  MakeSource(tree);
  for (auto _ : state) {
    std::filesystem::remove(tree.Path("local/big.pro"));
    double seconds =
        RunCommand({"cp", "--preserve=timestamps", tree.Path("server/big.pro"), tree.Path("local/big.pro")});
    seconds += RunCommand({"sync", tree.Path("local/big.pro")});
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_Copy50MBCp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kavelin::bench
