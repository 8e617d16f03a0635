#include "feedback/camera_shake.h"

#include <algorithm>
#include <cmath>

namespace rp {

void CameraShake::OnEnabled() {
  token_ = engine().haptics().requested.Subscribe([this](HapticPattern pattern) {
    if (pattern == HapticPattern::HeavyImpact) Shake(heavyImpact);
    if (pattern == HapticPattern::Failure) Shake(death);
  });
  // Started after the camera's own follower, so its routine has placed the camera already.
  StartRoutine(ShakeEveryFrame());
}

void CameraShake::OnDisabled() {
  engine().haptics().requested.Unsubscribe(token_);
  strength_ = left_ = 0.0f;
}

void CameraShake::Shake(float strength) {
  if (left_ > 0.0f && strength_ * left_ / std::max(duration, 1e-3f) >= strength) return;
  strength_ = strength;
  left_ = duration;
}

Routine CameraShake::ShakeEveryFrame() {
  for (;;) {
    Step();
    co_await NextFrame{};
  }
}

// A camera nobody placed since the last shake still carries its offset: that is taken back first.
void CameraShake::Step() {
  Transform& t = transform();
  if (t.position() == shakenAt_) t.SetPosition(t.position() - applied_);
  applied_ = glm::vec3(0.0f);
  if (left_ <= 0.0f) return;
  const float dt = engine().time().deltaTime();
  clock_ += dt;
  left_ = std::max(0.0f, left_ - dt);
  const float fade = strength_ * left_ / std::max(duration, 1e-3f);
  // Two unrelated wobbles, so the shake is not a plain line and every run shakes the same.
  applied_ = fade * glm::vec3(std::sin(clock_ * 71.0f), std::sin(clock_ * 53.0f + 1.3f), 0.0f);
  t.SetPosition(t.position() + applied_);
  shakenAt_ = t.position();
}

void CameraShake::Describe(Describer<CameraShake>& d) {
  d.Doc("Shakes its camera briefly on a heavy impact and at death, after the camera has been placed.")
      .Field("heavyImpact", &CameraShake::heavyImpact, "shake at a heavy impact, world units")
      .Field("death", &CameraShake::death, "shake at death, world units")
      .Field("duration", &CameraShake::duration, "seconds of game time a shake fades over");
}

}  // namespace rp
