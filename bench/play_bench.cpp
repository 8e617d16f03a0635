// Figures for a level in play, headless: how much faster than real time the game runs, and how
// many heap allocations a steady-state frame makes (the goal is none).
#include <benchmark/benchmark.h>

#include "app/runner/game_session.h"
#include "app/user_folder.h"
#include "bench/allocation_counter.h"
#include "platform/input/scripted_touch_source.h"
#include "game_state/game_manager.h"
#include "track/ball_controller.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped level with the most objects.
int LargestLevel(GameSession& session) {
  int best = 1;
  size_t most = 0;
  for (int i = 1; i < session.scenes().SceneCount(); ++i) {
    session.engine().RequestLoad(i);
    session.engine().RunFrame(kFrame);
    if (session.engine().objects().size() > most) {
      most = session.engine().objects().size();
      best = i;
    }
  }
  return best;
}

// A session on the largest level with play begun and a finger held, warmed up.
struct RollingLevel {
  EventLog events;
  GameSession session{GameSession::Settings{DefaultContentFolder(), {}, 0x5eed, nullptr}, events};

  RollingLevel() {
    Engine& engine = session.engine();
    session.Start(0);
    const int level = LargestLevel(session);
    engine.RequestLoad(level);
    engine.RunFrame(kFrame);
    const long now = engine.time().frameCount();
    engine.SetInputSource(std::make_unique<ScriptedTouchSource>(
        std::vector<ScriptedTouch>{{now + 2, ScriptedTouch::Action::Down, 0, glm::vec2(360, 640)}}, glm::vec2(720, 1280)));
    for (const auto& o : engine.objects()) {
      if (auto* gm = o->Find<GameManager>()) gm->StartGame = true;
    }
    engine.FindWithTag("Player")->Find<BallController>()->PlayerAlive();
    for (int i = 0; i < 120; ++i) engine.RunFrame(kFrame);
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
  std::size_t allocations = 0;
  long frames = 0;
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    level.session.engine().RunFrame(kFrame);
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rp
