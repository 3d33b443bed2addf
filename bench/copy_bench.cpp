// The crash-safe copy of a 50 MB file against the same safe copy in
// straight-line code, in process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench_tree.h"
#include "copy/file_system.h"
#include "floor_copy.h"

namespace kavelin::bench {
namespace {

constexpr std::size_t kSize = 50u << 20;

void MakeSource(const testing::TempTree& tree) {
  std::string body(kSize, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 2654435761u) >> 13);
  tree.Write("server/big.pro", body, "2026-12-01 10:00:00");
  tree.MakeDir("local");
}

// Each repetition copies twice onto a missing target, once by the program
// and once by the floor (the same temporary file, copy, time, flush and
// rename in straight-line code, bench/floor_copy_posix.cpp), in alternating
// order; the figure is the median of the pairs' ratios.
void BM_Copy50MB(benchmark::State& state) {
  testing::TempTree tree;
  MakeSource(tree);
  auto fs = MakeRealFileSystem();
  const std::string source = tree.Path("server/big.pro"), target = tree.Path("local/big.pro");
  auto ours = [&] {
    std::filesystem::remove(target);
    return SecondsOf([&] { fs->CopyFile(source, target, CopyMode::kReplace); });
  };
  auto floor = [&] {
    std::filesystem::remove(target);
    return SecondsOf([&] { FloorReplaceWithCopy(source.c_str(), target); });
  };
  RunPairs(state, ours, floor);
}
BENCHMARK(BM_Copy50MB)->Apply(Paired<benchmark::kMillisecond, 31>);

}  // namespace
}  // namespace kavelin::bench
