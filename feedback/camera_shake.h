#pragma once

#include "platform/core/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Shakes its camera for a moment on a heavy impact and, harder, at death (the haptic patterns the
// game asks for then, whether or not the motor is switched on). The offset is added after the
// camera has been placed for the frame and fades out over `duration` seconds of game time.
class CameraShake : public Component {
 public:
  float heavyImpact = 0.15f;  // world units at the start of the shake
  float death = 0.35f;
  float duration = 0.4f;

  void OnEnabled() override;
  void OnDisabled() override;

  // Starts a shake of `strength`, or keeps the stronger one already running.
  void Shake(float strength);
  glm::vec3 offset() const { return applied_; }

  static void Describe(Describer<CameraShake>& d);

 private:
  Routine ShakeEveryFrame();
  void Step();

  Signal<HapticPattern>::Token token_ = 0;
  float strength_ = 0.0f;
  float left_ = 0.0f;
  float clock_ = 0.0f;
  glm::vec3 applied_{0.0f};
  glm::vec3 shakenAt_{0.0f};
};

}  // namespace rp
