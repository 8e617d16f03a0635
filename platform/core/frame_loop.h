#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace rp {

class Engine;

// The stages of one frame, in the order they run. docs/frame-order.md walks through the same list
// (a test keeps the two in step).
enum class FrameStage : uint8_t {
  Clock,
  Input,
  PhysicsSteps,
  FirstFrames,
  FrameHooks,
  TimedRoutines,
  SoundClock,
  Presses,
  Tweens,
  PoolReturns,
  Draw,
  EndOfFrameRoutines,
  Removals,
  SceneLoad,
};

struct FrameStageInfo {
  FrameStage stage;
  std::string_view title;  // as docs/frame-order.md names it
  bool forServices;        // an engine service steps here
};

inline constexpr std::array<FrameStageInfo, 14> kFrameOrder{{
    {FrameStage::Clock, "Clock", false},
    {FrameStage::Input, "Input", false},
    {FrameStage::PhysicsSteps, "Physics steps", false},
    {FrameStage::FirstFrames, "First frames", false},
    {FrameStage::FrameHooks, "Frame hooks", false},
    {FrameStage::TimedRoutines, "Timed routines", false},
    {FrameStage::SoundClock, "Sound clock", true},
    {FrameStage::Presses, "Presses", true},
    {FrameStage::Tweens, "Tweens", true},
    {FrameStage::PoolReturns, "Pool returns", true},
    {FrameStage::Draw, "Draw", false},
    {FrameStage::EndOfFrameRoutines, "End-of-frame routines", false},
    {FrameStage::Removals, "Removals", false},
    {FrameStage::SceneLoad, "Scene load", true},
}};

constexpr bool IsServiceStage(FrameStage stage) {
  for (const FrameStageInfo& info : kFrameOrder) {
    if (info.stage == stage) return info.forServices;
  }
  return false;
}

// An engine-wide module that game code reaches through Engine::Service<T>() (audio, tweens, the
// object pool). Made on first use; it may take the engine in its constructor. A service that
// declares `static constexpr FrameStage kStage` has Step() called in that stage of every frame,
// whenever it was first used.
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void Step() {}
};

// Runs the stages of kFrameOrder for one engine.
class FrameLoop {
 public:
  explicit FrameLoop(Engine& engine) : engine_(engine) {}
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  void RunFrame(float unscaledDeltaTime);
  void Register(FrameStage stage, EngineService& service);

 private:
  template <size_t... I>
  void RunStages(std::index_sequence<I...>);
  template <FrameStage stage>
  void Run();
  void RunPhysicsSteps();
  void StepServices(FrameStage stage);

  Engine& engine_;
  std::array<std::vector<EngineService*>, kFrameOrder.size()> services_;
  double physicsAccumulator_ = 0.0;
};

}  // namespace rp
