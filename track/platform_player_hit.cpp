/*
 * Shatters a platform when the invincible player enters it: a pooled effect appears at the ball's
 * position with the platform's rotation, and the platform is deactivated.
 */
#include "track/platform_player_hit.h"

#include "platform/physics/collider.h"
#include "platform/pool/object_pool.h"

namespace rp {
namespace {

constexpr float kShatterSeconds = 1.0f;

}  // namespace

void PlatformPlayerHit::OnCreated() {
  SceneObject* ball = engine().FindWithTag("Player");
  cpi = ball ? ball->Find<CheckpointInvincibility>() : nullptr;
}

void PlatformPlayerHit::OnTriggerEntered(Collider& other) {
  if (cpi->isInvincible && other.object().CompareTag("Player")) DestroyPlatform(other.transform().position());
}

// Does not test invincibility itself; the trigger hook does that before calling.
void PlatformPlayerHit::DestroyPlatform(glm::vec3 Position) {
  if (PlatformDead) return;
  // Thrown before anything changes, so the platform stays active and PlatformDead stays false.
  if (!PlatformDeathEffect) throw MissingReference("no template in PlatformDeathEffect");
  ObjectPool& pool = engine().Service<ObjectPool>();
  SceneObject& effect = pool.Spawn(*PlatformDeathEffect, Position, transform().rotation());
  pool.DespawnAfter(effect, kShatterSeconds);
  object().SetActive(false);
  PlatformDead = true;
}

}  // namespace rp
