// Drawing the heaviest shipped level in play with SDL's software renderer at the 720 x 1280
// reference size: time per frame (the goal is at most 8 ms, under half a 60 fps frame) and heap
// allocations per drawn frame once warmed up (the goal is none).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/render/frame_renderer.h"
#include "app/render/screenshot.h"
#include "app/runner/game_session.h"
#include "app/user_folder.h"
#include "bench/allocation_counter.h"
#include "bench/bench_levels.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/reference_screen.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 240;  // past the start delay, with the ball rolling

// The shipped level with the most triangles to draw: the one with the most mesh renderers.
int HeaviestLevel(GameSession& session) {
  return bench::PickLevel(session, [](Engine& engine) {
    size_t renderers = 0;
    for (const auto& object : engine.objects()) renderers += object->Find<MeshRenderer>() != nullptr;
    return renderers;
  });
}

// The heaviest level with the calendar closed, play pressed and a finger held, drawn into memory.
struct DrawnLevel {
  EventLog events;
  GameSession session{GameSession::Settings{DefaultContentFolder(), {}, 0x5eed, nullptr}, events};
  OffscreenFrame picture{static_cast<int>(kReferenceScreen.x), static_cast<int>(kReferenceScreen.y)};
  FrameRenderer drawer{picture.renderer()};

  DrawnLevel() {
    Engine& engine = session.engine();
    session.Start(0);
    engine.RequestLoad(HeaviestLevel(session));
    engine.RunFrame(kFrame);
    bench::StartRolling(engine);
    for (int i = 0; i < kWarmUpFrames; ++i) Next();
  }
  // One game frame, then its picture, drawn to the end.
  void Next() {
    session.engine().RunFrame(kFrame);
    Draw();
  }
  void Draw() {
    drawer.Draw(session.engine());
    SDL_RenderFlush(picture.renderer());
  }
};

void BM_SoftwareFrame(benchmark::State& state) {
  DrawnLevel level;
  if (!level.picture.renderer()) state.SkipWithError(level.picture.error().c_str());
  for (auto _ : state) {
    level.session.engine().RunFrame(kFrame);
    const auto start = std::chrono::steady_clock::now();
    level.Draw();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["objects"] = static_cast<double>(level.session.engine().objects().size());
}
BENCHMARK(BM_SoftwareFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AllocationsPerDrawnFrame(benchmark::State& state) {
  DrawnLevel level;
  if (!level.picture.renderer()) state.SkipWithError(level.picture.error().c_str());
  std::size_t allocations = 0;
  long frames = 0;
  for (auto _ : state) {
    level.session.engine().RunFrame(kFrame);
    const std::size_t before = bench::AllocationCount();
    level.Draw();
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_AllocationsPerDrawnFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rp
