// Drawing the heaviest shipped level in play with SDL's software renderer at the 720 x 1280
// reference size, in the frame's own draw stage: time per drawn picture (the goal is at most 8 ms,
// under half a 60 fps frame) and heap allocations per whole frame, drawing included, once warmed
// up (the goal is none). Only frames of play are measured.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/render/frame_renderer.h"
#include "app/render/screenshot.h"
#include "bench/allocation_counter.h"
#include "bench/bench_levels.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/reference_screen.h"

namespace rp {
namespace {

using bench::kFrame;

// The shipped level with the most triangles to draw: the one with the most mesh renderers.
size_t RendererCount(Engine& engine) {
  size_t renderers = 0;
  for (const auto& object : engine.objects()) renderers += object->Find<MeshRenderer>() != nullptr;
  return renderers;
}

// Draws each frame into memory, to the end, and keeps the time it took.
class TimedPicture : public Renderer {
 public:
  OffscreenFrame picture{static_cast<int>(kReferenceScreen.x), static_cast<int>(kReferenceScreen.y)};
  double seconds = 0.0;

  void Draw(Engine& engine) override {
    const auto start = std::chrono::steady_clock::now();
    drawer_.Draw(engine);
    SDL_RenderFlush(picture.renderer());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  FrameRenderer drawer_{picture.renderer()};
};

// The heaviest level rolling, drawn in every frame from the first pass on.
struct DrawnLevel {
  TimedPicture picture;
  std::unique_ptr<bench::RollingLevel> level;

  DrawnLevel() {
    if (!picture.picture.renderer()) return;
    level = std::make_unique<bench::RollingLevel>(RendererCount, &picture);
  }
  // Starts the level again, untimed, when the ball has stopped.
  void KeepRolling(benchmark::State& state) {
    if (level->Rolling()) return;
    state.PauseTiming();
    level->Restart();
    state.ResumeTiming();
  }
};

void BM_SoftwareFrame(benchmark::State& state) {
  DrawnLevel drawn;
  if (!drawn.level) return state.SkipWithError(drawn.picture.picture.error().c_str());
  for (auto _ : state) {
    drawn.KeepRolling(state);
    drawn.level->engine().RunFrame(kFrame);
    state.SetIterationTime(drawn.picture.seconds);
  }
  state.counters["objects"] = static_cast<double>(drawn.level->engine().objects().size());
}
BENCHMARK(BM_SoftwareFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AllocationsPerDrawnFrame(benchmark::State& state) {
  DrawnLevel drawn;
  if (!drawn.level) return state.SkipWithError(drawn.picture.picture.error().c_str());
  std::size_t allocations = 0;
  long frames = 0, framesThatAllocate = 0;
  for (auto _ : state) {
    drawn.KeepRolling(state);
    const std::size_t before = bench::AllocationCount();
    drawn.level->engine().RunFrame(kFrame);
    const std::size_t made = bench::AllocationCount() - before;
    allocations += made;
    framesThatAllocate += made > 0;
    ++frames;
  }
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  // As in BM_AllocationsPerFrame: effects made directly by design, per pass of the level.
  state.counters["allocating_frames_per_pass"] =
      static_cast<double>(framesThatAllocate) / static_cast<double>(std::max(1L, drawn.level->passes() - 1));
}
BENCHMARK(BM_AllocationsPerDrawnFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rp
