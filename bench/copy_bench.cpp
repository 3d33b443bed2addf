// The crash-safe copy of a large config.pro (50 and 64 MiB) the way a start
// makes it, against the same safe copy in straight-line code, in process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench_tree.h"
#include "copy/file_system.h"
#include "floor_copy.h"

namespace kavelin::bench {
namespace {

void MakeSource(const testing::TempTree& tree, std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 2654435761u) >> 13);
  tree.Write("server/big.pro", body, "2026-12-01 10:00:00");
  tree.MakeDir("local");
}

// Each repetition copies twice onto a missing target, once by the program
// and once by the floor (the same temporary file, copy, time, flush and
// rename in straight-line code, bench/floor_copy_posix.cpp), in alternating
// order; the figure is the median of the pairs' ratios. The program takes
// the path a start takes: its file system made, the server file kept open
// (read ahead, as a config.pro whose local copy is missing), the copy from
// what was kept, the file let go.
void BM_Copy(benchmark::State& state) {
  testing::TempTree tree;
  MakeSource(tree, static_cast<std::size_t>(state.range(0)) << 20);
  const std::string source = tree.Path("server/big.pro"), target = tree.Path("local/big.pro");
  auto ours = [&] {
    std::filesystem::remove(target);
    return SecondsOf([&] {
      auto fs = MakeRealFileSystem();
      KeptOpen kept(*fs, {{source, target}}, Deadline());
      fs->CopyFile(source, target, CopyMode::kReplaceKeepingBackup);
    });
  };
  auto floor = [&] {
    std::filesystem::remove(target);
    return SecondsOf([&] { FloorReplaceWithCopy(source.c_str(), target); });
  };
  RunPairs(state, ours, floor);
}
BENCHMARK(BM_Copy)->Arg(50)->Arg(64)->Apply(Paired<benchmark::kMillisecond, 31>);

}  // namespace
}  // namespace kavelin::bench
