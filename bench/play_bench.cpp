// Figures for a level in play, headless: how much faster than real time the game runs, and how
// many heap allocations a steady-state frame makes, contacts, pooled effects, coin flights and the
// level's ending included (the goal is none). Only frames of play are measured, the waits before
// moving obstacles included; the level is started again, untimed, whenever the ball is out of play.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "bench/bench_levels.h"

namespace rp {
namespace {

using bench::kFrame;

// The shipped level with the most objects.
size_t ObjectCount(Engine& engine) { return engine.objects().size(); }

void BM_RealTimeFactor(benchmark::State& state) {
  bench::RollingLevel level(ObjectCount);
  if (!level.Rolling()) state.SkipWithError("the ball does not roll");
  long frames = 0;
  for (auto _ : state) {
    if (!level.Rolling()) {
      state.PauseTiming();
      level.Restart();
      state.ResumeTiming();
    }
    level.engine().RunFrame(kFrame);
    ++frames;
  }
  state.counters["simulated_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  state.counters["objects"] = static_cast<double>(level.engine().objects().size());
  state.counters["passes"] = static_cast<double>(level.passes());
}
BENCHMARK(BM_RealTimeFactor)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerFrame(benchmark::State& state) {
  bench::RollingLevel level(ObjectCount);
  if (!level.Rolling()) state.SkipWithError("the ball does not roll");
  std::size_t allocations = 0;
  long frames = 0, framesThatAllocate = 0;
  for (auto _ : state) {
    if (!level.Rolling()) {
      state.PauseTiming();
      level.Restart();
      state.ResumeTiming();
    }
    const std::size_t before = bench::AllocationCount();
    level.engine().RunFrame(kFrame);
    const std::size_t made = bench::AllocationCount() - before;
    allocations += made;
    framesThatAllocate += made > 0;
    ++frames;
  }
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  // Per pass of the level: the frames in which a checkpoint marker takes its own material copy, or
  // a near-miss volume, a coin's own pickup or the key makes its short effect afresh (these effects
  // are made directly by design, not taken from the pool).
  state.counters["allocating_frames_per_pass"] =
      static_cast<double>(framesThatAllocate) / static_cast<double>(std::max(1L, level.passes() - 1));
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rp
