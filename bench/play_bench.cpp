// Figures for a level in play, headless: how much faster than real time the game runs, and how
// many heap allocations a steady-state frame makes, contacts and pooled effects included (the
// goal is none).
#include <benchmark/benchmark.h>

#include "app/runner/game_session.h"
#include "app/user_folder.h"
#include "bench/allocation_counter.h"
#include "bench/bench_levels.h"
#include "game_state/game_manager.h"
#include "track/ball_controller.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped level with the most objects.
int LargestLevel(GameSession& session) {
  return bench::PickLevel(session, [](Engine& engine) { return engine.objects().size(); });
}

// A session on the largest level, played as a player would: the calendar closed, play pressed,
// the start delay waited out and a finger held. The level is played once to warm the pools up,
// then loaded again.
struct RollingLevel {
  EventLog events;
  GameSession session{GameSession::Settings{DefaultContentFolder(), {}, 0x5eed, nullptr}, events};
  int level = 1;

  RollingLevel() {
    session.Start(0);
    level = LargestLevel(session);
    Play(1800);
    Play(200);
  }
  void Play(int frames) {
    Engine& engine = session.engine();
    engine.input().ReleaseFinger(0);  // the finger of an earlier pass
    engine.RequestLoad(level);
    engine.RunFrame(kFrame);
    bench::StartRolling(engine);
    for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
  }
  bool Rolling() { return session.engine().FindWithTag("Player")->Find<BallController>()->isMoving; }
};

void BM_RealTimeFactor(benchmark::State& state) {
  RollingLevel level;
  if (!level.Rolling()) state.SkipWithError("the ball does not roll");
  long frames = 0;
  for (auto _ : state) {
    level.session.engine().RunFrame(kFrame);
    ++frames;
  }
  state.counters["simulated_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  state.counters["objects"] = static_cast<double>(level.session.engine().objects().size());
}
BENCHMARK(BM_RealTimeFactor)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerFrame(benchmark::State& state) {
  RollingLevel level;
  if (!level.Rolling()) state.SkipWithError("the ball does not roll");
  std::size_t allocations = 0;
  long frames = 0, framesThatAllocate = 0;
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    level.session.engine().RunFrame(kFrame);
    const std::size_t made = bench::AllocationCount() - before;
    allocations += made;
    framesThatAllocate += made > 0;
    ++frames;
  }
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  // Frames where a checkpoint marker takes its own material copy (once per marker and load), or a
  // near-miss volume, a coin's own pickup or the key (where it is taken or lost) makes its short
  // effect afresh (by design these effects do not come from the pool).
  state.counters["frames_that_allocate"] = static_cast<double>(framesThatAllocate);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rp
