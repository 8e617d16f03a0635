#pragma once

#include <cstdint>

namespace rp {

// The clock that game code reads. Inside a physics-step hook the frame time reads as the step length.
class FrameTime {
 public:
  float deltaTime() const { return inPhysicsStep_ ? physicsStep_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }  // game time since start, scaled
  long frameCount() const { return frameCount_; }

  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  float physicsStep() const { return physicsStep_; }
  void SetPhysicsStep(float seconds) { physicsStep_ = seconds > 0.0001f ? seconds : 0.0001f; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  friend class FrameLoop;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  long frameCount_ = 0;
  float timeScale_ = 1.0f;
  float physicsStep_ = 0.02f;
  int targetFrameRate_ = -1;  // -1: the platform's default
  bool inPhysicsStep_ = false;
};

}  // namespace rp
