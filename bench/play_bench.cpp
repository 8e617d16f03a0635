// Figures for the heaviest shipped level played whole, headless (see ScriptedPlay): how much faster
// than real time the game runs, over the whole play and apart for frames with the ball rolling,
// frames with it parked (menus, stops, the game-over and level-complete screens) and frames that
// load a scene; and how many heap blocks a frame takes, counted at malloc, calloc, realloc and
// operator new alike (the goal for every frame that loads nothing is none), and where any such
// blocks were asked for.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>

#include "bench/allocation_counter.h"
#include "bench/scripted_play.h"

namespace rp {
namespace {

using bench::kFrame;
using Kind = bench::ScriptedPlay::Kind;

// The shipped level with the most objects.
size_t ObjectCount(Engine& engine) { return engine.objects().size(); }

struct Tally {
  std::array<double, 3> seconds{};
  std::array<double, 3> frames{};
  std::array<double, 3> allocations{};
  std::array<double, 3> allocatingFrames{};
  double loads = 0;  // a load spans two frames: the one that loads and the scene's first
  Kind last = Kind::Parked;

  void Add(Kind kind, double s, std::size_t made) {
    const auto k = static_cast<size_t>(kind);
    loads += kind == Kind::Load && last != Kind::Load;
    last = kind;
    seconds[k] += s;
    frames[k] += 1;
    allocations[k] += static_cast<double>(made);
    allocatingFrames[k] += made > 0;
  }
  double Factor(Kind kind) const {
    const auto k = static_cast<size_t>(kind);
    return seconds[k] > 0 ? frames[k] * kFrame / seconds[k] : 0.0;
  }
  double AllFrames() const { return frames[0] + frames[1] + frames[2]; }
  double AllSeconds() const { return seconds[0] + seconds[1] + seconds[2]; }
};

void BM_RealTimeFactor(benchmark::State& state) {
  bench::ScriptedPlay play(ObjectCount);
  Tally tally;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const Kind kind = play.Step();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    tally.Add(kind, s, 0);
    state.SetIterationTime(s);
  }
  state.counters["real_time_factor"] = tally.AllFrames() * kFrame / tally.AllSeconds();
  state.counters["rolling_factor"] = tally.Factor(Kind::Rolling);
  state.counters["parked_factor"] = tally.Factor(Kind::Parked);
  state.counters["load_ms"] = tally.seconds[2] * 1e3 / std::max(1.0, tally.loads);
  state.counters["parked_share_frames"] = tally.frames[1] / tally.AllFrames();
  state.counters["parked_share_time"] = tally.seconds[1] / tally.AllSeconds();
  state.counters["level"] = play.level();
  state.counters["plays"] = static_cast<double>(play.plays());
  state.counters["deaths"] = static_cast<double>(play.deaths());
  state.counters["collections"] = static_cast<double>(play.collections());
}
BENCHMARK(BM_RealTimeFactor)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_AllocationsPerFrame(benchmark::State& state) {
  bench::ScriptedPlay play(ObjectCount);
  Tally tally;
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    bench::WatchFrameAllocations();
    const Kind kind = play.Step();
    bench::EndWatchingFrame(kind != Kind::Load);
    tally.Add(kind, 0.0, bench::AllocationCount() - before);
  }
  if (tally.allocations[0] + tally.allocations[1] > 0) {
    std::printf("Where the play frames' blocks come from:\n");
    bench::PrintAllocationSites(20);
  }
  for (Kind kind : {Kind::Rolling, Kind::Parked}) {
    const auto k = static_cast<size_t>(kind);
    const char* name = kind == Kind::Rolling ? "rolling" : "parked";
    state.counters[std::string(name) + "_allocations_per_frame"] =
        tally.allocations[k] / std::max(1.0, tally.frames[k]);
    state.counters[std::string(name) + "_allocating_frames"] = tally.allocatingFrames[k];
  }
  state.counters["allocations_per_load"] = tally.allocations[2] / std::max(1.0, tally.loads);
  state.counters["plays"] = static_cast<double>(play.plays());
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
}  // namespace rp
