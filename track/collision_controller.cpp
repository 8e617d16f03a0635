/*
 * Sorts the ball's trigger contacts by tag and turns each into its outcome: progress, death, coin
 * images or a near-miss reward. The invincible flag is asked first for all but coins, and changes
 * what a contact does. Effects and images come from the object pool and are handed back after a
 * fixed time, while skin, meter and screens are reached through the global managers.
 */
#include "track/collision_controller.h"

#include "feedback/haptics_manager.h"
#include "game_state/game_manager.h"
#include "platform/physics/collider.h"
#include "platform/pool/object_pool.h"
#include "platform/render/camera.h"
#include "screens/ui_manager.h"

namespace rp {
namespace {

constexpr float kCheckpointFill = 5.0f;
constexpr int kCoinImagesPerCoin = 5;
constexpr float kDeathEffectSeconds = 5.0f;
constexpr float kNearMissEffectSeconds = 2.0f;
constexpr float kCoinImageSeconds = 1.1f;
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// Stops with an error that names the empty field, before an empty template can be dereferenced.
const ObjectTemplate& Require(const TemplateRef& source, const char* field) {
  if (!source) throw MissingReference(std::string("no template in ") + field);
  return *source;
}

}  // namespace

void CollisionController::OnCreated() {
  bcs = object().Find<BallController>();
  cpi = object().Find<CheckpointInvincibility>();
}

void CollisionController::OnTriggerEntered(Collider& other) {
  SceneObject& hit = other.object();
  if (hit.CompareTag("Checkpoint")) {
    PassCheckpoint();
  } else if (hit.CompareTag("Obstacle")) {
    HitObstacle();
  }
  if (hit.CompareTag("Coin")) BurstCoin(hit);
}

// Rewarded on leaving the volume, not on entering it, and not while invincible.
void CollisionController::OnTriggerLeft(Collider& other) {
  if (other.object().CompareTag("NearMiss") && !cpi->isInvincible) RewardNearMiss();
}

// While invincible, a checkpoint gives only a haptic tick: the meter is not filled and the respawn
// distance stays at the earlier checkpoint.
void CollisionController::PassCheckpoint() {
  if (cpi->isInvincible) {
    HapticsManager::PlaySelection(engine());
    return;
  }
  GameManager::GameManagerInstance->VisitPickUp += kCheckpointFill;
  // The respawn routine puts the ball back at this distance, which is the ball's own at the moment
  // of contact, not the marker's.
  bcs->LastCheckPointPos = bcs->distanceTravelled;
  HapticsManager::PlayMediumImpact(engine());
}

void CollisionController::HitObstacle() {
  if (cpi->isInvincible) {
    HapticsManager::PlayHeavyImpact(engine());
    return;
  }
  Die();
}

void CollisionController::Die() {
  // PlayerDead clears CanMove, after which lifting the finger no longer stops the ball, so rolling
  // must be ended here.
  bcs->isMoving = false;
  bcs->PlayerDead();
  HapticsManager::PlayFailure(engine());
  SpawnDeathEffect();
  UIManager::UIMInstance->PreGameOver();
}

// A skin without a death effect of its own gets none; the game-over screen still comes up.
void CollisionController::SpawnDeathEffect() {
  const int32_t skin = GameManager::GameManagerInstance->SelectedSkinIndex;
  // Both bounds and an empty entry are checked before use: with 4 effects, only indices 0 to 3
  // that hold a template pass.
  if (skin < 0 || size_t(skin) >= DeathEffect.size() || !DeathEffect[skin]) {
    LogError("CollisionController.DeathEffect has no entry for skin index " + std::to_string(skin) + " (" +
             std::to_string(DeathEffect.size()) + " entries); no death effect shown");
    return;
  }
  ObjectPool& pool = engine().Service<ObjectPool>();
  SceneObject& effect = pool.Spawn(*DeathEffect[skin], transform().position(), kIdentity);
  pool.DespawnAfter(effect, kDeathEffectSeconds);
}

// The images start from the ball's position, not the coin's, so nothing below needs the removed
// coin.
void CollisionController::BurstCoin(SceneObject& coin) {
  HapticsManager::PlaySelection(engine());
  engine().Remove(coin);
  for (int i = 0; i < kCoinImagesPerCoin; ++i) {
    Camera& camera = MainCamera();
    const glm::vec3 p = transform().position();
    // -1 or 0, never +1: the upper bound is left out.
    const float dx = static_cast<float>(engine().random().RangeInt(-1, 1));
    // The shift is made in world units before projection, so each image starts either at the ball
    // or one unit to its side along x.
    SpawnCoinImage(camera.WorldToScreenPoint(p + glm::vec3(dx, 0.0f, 0.0f)));
  }
}

void CollisionController::RewardNearMiss() {
  ObjectPool& pool = engine().Service<ObjectPool>();
  // Takes the ball's rotation, whereas the death effect is spawned unturned.
  SceneObject& effect =
      pool.Spawn(Require(NearMissEffect, "NearMissEffect"), transform().position(), transform().rotation());
  pool.DespawnAfter(effect, kNearMissEffectSeconds);
  SpawnCoinImage(MainCamera().WorldToScreenPoint(transform().position()));
}

// Throws instead of returning null, so callers can use the result without a test. The camera is
// looked up on each call, not kept.
Camera& CollisionController::MainCamera() const {
  Camera* camera = Camera::Main(engine());
  if (!camera) throw MissingReference("no main camera (an enabled Camera on an active object tagged \"MainCamera\")");
  return *camera;
}

// The coin layer is screen-space: a world position there is a screen position.
void CollisionController::SpawnCoinImage(glm::vec3 screen) {
  SceneObject& layer = *UIManager::UIMInstance->EmptyCoinsUI;
  ObjectPool& pool = engine().Service<ObjectPool>();
  SceneObject& image = pool.Spawn(Require(CoinImage, "CoinImage"), screen, kIdentity, &layer, true);
  pool.DespawnAfter(image, kCoinImageSeconds);
}

void CollisionController::Describe(Describer<CollisionController>& d) {
  d.Doc("The ball's contact rules for checkpoints, obstacles, coins and near-miss volumes.")
      .Field("bcs", &CollisionController::bcs, "the ball's controller on the same object (looked up)")
      .Field("cpi", &CollisionController::cpi, "the invincible flag's holder on the same object (looked up)")
      .Field("DeathEffect", &CollisionController::DeathEffect, "one pooled death effect per skin, by skin index")
      .Field("NearMissEffect", &CollisionController::NearMissEffect, "pooled effect at the ball after a near miss")
      .Field("CoinImage", &CollisionController::CoinImage, "pooled coin image placed in the coin layer");
}

}  // namespace rp
