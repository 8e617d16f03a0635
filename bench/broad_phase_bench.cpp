#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_levels.h"
#include "platform/core/random.h"
#include "platform/physics/broad_phase.h"
#include "platform/physics/physics_world.h"

namespace rp {
namespace {

constexpr int kBoxes = 2000;
constexpr int kMoversPerStep = 20;

// A level-like scene: boxes of 0.5..3 units strewn along a 400-unit track down z, a few
// units wide, with a handful of them moving every step as pickups and hazards do.
class TrackScene {
 public:
  TrackScene() {
    for (int i = 0; i < kBoxes; ++i) {
      const glm::vec3 centre(rng_.RangeFloat(-6, 6), rng_.RangeFloat(0, 3), rng_.RangeFloat(0, 400));
      const glm::vec3 half(rng_.RangeFloat(0.25f, 1.5f), rng_.RangeFloat(0.25f, 1.5f), rng_.RangeFloat(0.25f, 1.5f));
      boxes_.push_back({centre - half, centre + half});
    }
  }

  void Step() {
    for (int i = 0; i < kMoversPerStep; ++i) {
      Aabb& box = boxes_[rng_.RangeInt(0, kBoxes)];
      const glm::vec3 shift(rng_.RangeFloat(-0.3f, 0.3f), 0, rng_.RangeFloat(-0.5f, 0.5f));
      box.min += shift;
      box.max += shift;
    }
  }

  const std::vector<Aabb>& boxes() const { return boxes_; }

 private:
  Random rng_{99};
  std::vector<Aabb> boxes_;
};

// Runs after timing, so a fast but wrong broad phase cannot post a result.
void CheckSame(benchmark::State& state, const std::vector<ColliderPair>& a, const std::vector<ColliderPair>& b) {
  if (a != b) state.SkipWithError("sweep and brute force found different pairs");
}

void BM_SweepFindPairs(benchmark::State& state) {
  TrackScene scene;
  SweepBroadPhase sweep;
  std::vector<ColliderPair> pairs;
  sweep.FindPairs(scene.boxes(), pairs);
  for (auto _ : state) {
    scene.Step();
    sweep.FindPairs(scene.boxes(), pairs);
    benchmark::DoNotOptimize(pairs.data());
  }
  std::vector<ColliderPair> expected;
  BruteForcePairs(scene.boxes(), expected);
  CheckSame(state, pairs, expected);
  state.counters["pairs"] = static_cast<double>(pairs.size());
}
BENCHMARK(BM_SweepFindPairs)->Unit(benchmark::kMicrosecond);

void BM_BruteForcePairs(benchmark::State& state) {
  TrackScene scene;
  std::vector<ColliderPair> pairs;
  for (auto _ : state) {
    scene.Step();
    BruteForcePairs(scene.boxes(), pairs);
    benchmark::DoNotOptimize(pairs.data());
  }
  SweepBroadPhase sweep;
  std::vector<ColliderPair> found;
  sweep.FindPairs(scene.boxes(), found);
  CheckSame(state, found, pairs);
  state.counters["pairs"] = static_cast<double>(pairs.size());
}
BENCHMARK(BM_BruteForcePairs)->Unit(benchmark::kMicrosecond);

// The overlap test of one physics step in a shipped level as it stands after loading (16 to 29
// colliders): every collider's world shape and bounds, the sweep and the exact tests.
void BM_ShippedOverlaps(benchmark::State& state) {
  EventLog events;
  GameSession session(GameSession::Settings{DefaultContentFolder(), {}, 0x5eed, nullptr}, events);
  session.Start(static_cast<int>(state.range(0)));
  Engine& engine = session.engine();
  for (int i = 0; i < 3; ++i) engine.RunFrame(bench::kFrame);
  for (auto _ : state) engine.physics().Step(engine);
  state.counters["colliders"] = static_cast<double>(engine.physics().ColliderCount());
  state.counters["contacts"] = static_cast<double>(engine.physics().ContactCount());
}
BENCHMARK(BM_ShippedOverlaps)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rp
