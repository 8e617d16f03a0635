#include "track/near_miss_trigger.h"

#include "platform/physics/collider.h"

namespace rp {
namespace {

constexpr float kEffectSeconds = 2.0f;

}  // namespace

void NearMissTrigger::OnCreated() { cpi = object().FindInAncestors<CheckpointInvincibility>(); }

// Made and removed each time rather than pooled: near misses are rare next to coins.
void NearMissTrigger::OnTriggerLeft(Collider& other) {
  if (!other.object().CompareTag("Obstacle") || cpi->isInvincible) return;
  if (!NearMissEffect) throw MissingReference("no template in NearMissEffect");
  SceneObject& effect = engine().Instantiate(*NearMissEffect, transform().position(), transform().rotation());
  engine().RemoveAfter(effect, kEffectSeconds);
}

}  // namespace rp
