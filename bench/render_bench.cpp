// Drawing the heaviest shipped level in play (see ScriptedPlay) into memory with the software
// path, in the frame's own draw stage, at the reference size and two larger phone sizes: time per
// drawn picture (the goal at 720 x 1280 is at most 1.2 ms), beside the same frame handed to SDL's
// geometry path as the window does (the goal is at least twice as fast); and heap blocks per whole
// frame, drawing included, counted at malloc, calloc, realloc and operator new (the goal is none).
// Frames that load a scene are left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "app/render/frame_renderer.h"
#include "app/render/screenshot.h"
#include "bench/allocation_counter.h"
#include "bench/scripted_play.h"
#include "platform/render/mesh_renderer.h"

namespace rp {
namespace {

using Kind = bench::ScriptedPlay::Kind;

// The shipped level with the most triangles to draw: the one with the most mesh renderers.
size_t RendererCount(Engine& engine) {
  size_t renderers = 0;
  for (const auto& object : engine.objects()) renderers += object->Find<MeshRenderer>() != nullptr;
  return renderers;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Draws each frame into memory, to the end, and keeps the time it took; then, untimed by the
// frame, draws the same frame again through SDL's geometry path and keeps that time too, and the
// times of the 3D world alone both ways (the interface on top is drawn by SDL either way).
class TimedPicture : public Renderer {
 public:
  TimedPicture(int width, int height)
      : picture(width, height), ours_(picture.renderer(), picture.surface()), sdl_(picture.renderer()),
        oursWorld_(picture.renderer(), picture.surface()), sdlWorld_(picture.renderer()) {}
  OffscreenFrame picture;
  double seconds = 0.0, sdlSeconds = 0.0, worldSeconds = 0.0, sdlWorldSeconds = 0.0;
  bool compare = false;

  void Draw(Engine& engine) override {
    seconds = Time(ours_, engine);
    if (!compare) return;
    sdlSeconds = Time(sdl_, engine);
    worldSeconds = Time(oursWorld_, engine);
    sdlWorldSeconds = Time(sdlWorld_, engine);
  }

 private:
  template <class Drawer>
  double Time(Drawer& drawer, Engine& engine) {
    const auto start = std::chrono::steady_clock::now();
    drawer.Draw(engine);
    SDL_RenderFlush(picture.renderer());
    return Seconds(start);
  }

  FrameRenderer ours_, sdl_;
  SceneRenderer oursWorld_, sdlWorld_;
};

// The heaviest level in play, drawn in every frame from its first play on.
struct DrawnPlay {
  TimedPicture picture;
  std::unique_ptr<bench::ScriptedPlay> play;

  DrawnPlay(int width, int height) : picture(width, height) {
    if (picture.picture.renderer()) play = std::make_unique<bench::ScriptedPlay>(RendererCount, &picture);
  }
};

void BM_SoftwareFrame(benchmark::State& state) {
  DrawnPlay drawn(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!drawn.play) return state.SkipWithError(drawn.picture.picture.error().c_str());
  drawn.picture.compare = true;
  double seconds = 0.0, sdlSeconds = 0.0, world = 0.0, sdlWorld = 0.0, frames = 0.0;
  for (auto _ : state) {
    if (drawn.play->Step() == Kind::Load) {
      state.SetIterationTime(0.0);
      continue;
    }
    seconds += drawn.picture.seconds;
    sdlSeconds += drawn.picture.sdlSeconds;
    world += drawn.picture.worldSeconds;
    sdlWorld += drawn.picture.sdlWorldSeconds;
    frames += 1;
    state.SetIterationTime(drawn.picture.seconds);
  }
  state.counters["ms_per_frame"] = seconds * 1e3 / std::max(1.0, frames);
  state.counters["sdl_ms_per_frame"] = sdlSeconds * 1e3 / std::max(1.0, frames);
  state.counters["times_faster_than_sdl"] = sdlSeconds / std::max(1e-12, seconds);
  state.counters["world_ms"] = world * 1e3 / std::max(1.0, frames);
  state.counters["sdl_world_ms"] = sdlWorld * 1e3 / std::max(1.0, frames);
  state.counters["world_times_faster_than_sdl"] = sdlWorld / std::max(1e-12, world);
}
BENCHMARK(BM_SoftwareFrame)
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Args({1440, 2560})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_AllocationsPerDrawnFrame(benchmark::State& state) {
  DrawnPlay drawn(720, 1280);
  if (!drawn.play) return state.SkipWithError(drawn.picture.picture.error().c_str());
  double allocations = 0, frames = 0, framesThatAllocate = 0;
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    bench::WatchFrameAllocations();
    const bool load = drawn.play->Step() == Kind::Load;
    bench::EndWatchingFrame(!load);
    if (load) continue;
    const std::size_t made = bench::AllocationCount() - before;
    allocations += static_cast<double>(made);
    framesThatAllocate += made > 0;
    frames += 1;
  }
  if (allocations > 0) {
    std::printf("Where the drawn frames' blocks come from:\n");
    bench::PrintAllocationSites(20);
  }
  state.counters["allocations_per_frame"] = allocations / std::max(1.0, frames);
  state.counters["allocating_frames"] = framesThatAllocate;
  state.counters["plays"] = static_cast<double>(drawn.play->plays());
}
BENCHMARK(BM_AllocationsPerDrawnFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace rp
