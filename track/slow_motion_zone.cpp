#include "track/slow_motion_zone.h"

#include <cmath>
#include <sstream>

#include "platform/physics/collider.h"

namespace rp {
namespace {

constexpr float kNormalStep = 0.02f;

// A scale of 0 or below (or not a number) would freeze or break the game for as long as the ball
// stays inside, so it is reported and normal speed is used instead.
float UsableScale(const Component& zone, float value) {
  if (std::isfinite(value) && value > 0.0f) return value;
  std::ostringstream message;
  message << ClassName(typeid(zone)) << ".slowDownValue is " << value << "; a time scale must be above 0, so 1 is used";
  zone.LogError(message.str());
  return 1.0f;
}

}  // namespace

// Also runs when the scene is taken down; the effect may be gone by then, which is no fault.
void SlowMotionZone::OnDisabled() {
  if (!inForce_) return;
  if (SceneObject* effect = SpeedEffect.get()) effect->SetActive(false);
  End();
}

void SlowMotionZone::OnTriggerEntered(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  inForce_ = true;
  ShowEffect(true);
  FrameTime& time = engine().time();
  time.SetTimeScale(UsableScale(*this, slowDownValue));
  time.SetPhysicsStep(time.timeScale() * kNormalStep);
}

void SlowMotionZone::OnTriggerLeft(Collider& /*other*/) {
  ShowEffect(false);
  End();
}

void SlowMotionZone::End() {
  inForce_ = false;
  FrameTime& time = engine().time();
  time.SetTimeScale(1.0f);
  time.SetPhysicsStep(kNormalStep);
}

// A missing effect is reported and skipped: the slow motion itself still takes place.
void SlowMotionZone::ShowEffect(bool shown) {
  if (SceneObject* effect = SpeedEffect.get()) {
    effect->SetActive(shown);
    return;
  }
  LogError(ClassName(typeid(*this)) + ".SpeedEffect is empty or removed; no effect is " + (shown ? "shown" : "hidden"));
}

void SlowdownScript::OnDisabled() {
  if (!inForce_) return;
  inForce_ = false;
  engine().time().SetTimeScale(1.0f);
}

void SlowdownScript::OnTriggerEntered(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  inForce_ = true;
  engine().log().Info("slowmo Enter");
  engine().time().SetTimeScale(UsableScale(*this, slowDownValue));
}

void SlowdownScript::OnTriggerLeft(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  inForce_ = false;
  engine().log().Info("slowmo exit");
  engine().time().SetTimeScale(1.0f);
}

}  // namespace rp
