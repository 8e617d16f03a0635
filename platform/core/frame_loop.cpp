/*
 * Drives one engine frame: RunFrame sets the frame's times from the caller's delta, then runs the
 * stages in table order, each calling into the engine, its world or its routines, or stepping the
 * services registered for it. Game time advances in the first stage, so later stages see the new
 * time, while the frame count goes up only after the last.
 */
#include "platform/core/frame_loop.h"

#include <algorithm>
#include <utility>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace rp {
namespace {

constexpr bool StagesInEnumOrder() {
  for (size_t i = 0; i < kFrameOrder.size(); ++i) {
    if (static_cast<size_t>(kFrameOrder[i].stage) != i) return false;
  }
  return true;
}
static_assert(StagesInEnumOrder(), "kFrameOrder lists the stages in the order FrameStage declares them");

}  // namespace

void FrameLoop::Register(FrameStage stage, EngineService& service) {
  services_[static_cast<size_t>(stage)].push_back(&service);
}

void FrameLoop::RunFrame(float unscaledDeltaTime) {
  FrameTime& time = engine_.time_;
  time.unscaledDeltaTime_ = unscaledDeltaTime;
  // The scale is read once here, so a change made during the frame takes hold in the next. At 0
  // the game clock stands still and physics gains no time.
  time.deltaTime_ = unscaledDeltaTime * time.timeScale_;
  RunStages(std::make_index_sequence<kFrameOrder.size()>());
  ++time.frameCount_;
}

// Unrolled at compile time: each stage is called straight, with no walk over the table.
template <size_t... I>
void FrameLoop::RunStages(std::index_sequence<I...>) {
  (Run<kFrameOrder[I].stage>(), ...);
}

template <FrameStage stage>
void FrameLoop::Run() {
  Engine& e = engine_;
  switch (stage) {
    case FrameStage::Clock: e.time_.time_ += e.time_.deltaTime_; return;
    case FrameStage::Input: e.PollInput(); return;
    case FrameStage::PhysicsSteps: RunPhysicsSteps(); return;
    case FrameStage::FirstFrames: e.world_.RunFirstFrames(); return;
    case FrameStage::FrameHooks: e.world_.RunFrameHooks(); return;
    case FrameStage::TimedRoutines: e.routines_.ResumeFrameWaits(e.time_.time_); return;
    case FrameStage::Draw: e.Draw(); return;
    case FrameStage::EndOfFrameRoutines: e.routines_.ResumeEndOfFrame(e.time_.time_); return;
    case FrameStage::Removals: e.world_.FlushRemovals(); return;
    case FrameStage::SceneLoad:
      e.ProcessLoad();
      StepServices(stage);
      return;
    case FrameStage::SoundClock:
    case FrameStage::Presses:
    case FrameStage::Tweens:
    case FrameStage::PoolReturns: StepServices(stage); return;
  }
}

void FrameLoop::StepServices(FrameStage stage) {
  auto& services = services_[static_cast<size_t>(stage)];
  // A Step that registers another service for this stage may move the vector's storage; the index
  // stays good, and the newcomer is stepped in the same pass.
  for (size_t i = 0; i < services.size(); ++i) services[i]->Step();
}

void FrameLoop::RunPhysicsSteps() {
  FrameTime& time = engine_.time_;
  physicsAccumulator_ += time.deltaTime_;
  const int maxSteps = engine_.maxPhysicsStepsPerFrame;
  int steps = 0;
  // With a step of 0.02 and 0.05 seconds gathered, two steps run and about 0.01 stays for the next
  // frame, given a cap of at least 2.
  while (physicsAccumulator_ >= time.physicsStep_ && steps < maxSteps) {
    physicsAccumulator_ -= time.physicsStep_;
    ++steps;
    time.inPhysicsStep_ = true;
    engine_.world_.RunPhysicsHooks();
    engine_.physics_->Step(engine_);
    time.inPhysicsStep_ = false;
  }
  // A long stall is not caught up: the time left over is dropped.
  if (steps == maxSteps) physicsAccumulator_ = std::min(physicsAccumulator_, double(time.physicsStep_));
}

}  // namespace rp
