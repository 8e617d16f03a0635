#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "track/ball_controller.h"
#include "track/checkpoint_invincibility.h"

namespace rp {

class Camera;

// The ball's contact rules: checkpoints fill the meter, obstacles kill the ball unless it is
// invincible, coins burst into coin images flying to the counter, and slipping past an obstacle's
// near-miss volume earns an effect and a coin image.
class CollisionController : public Component {
 public:
  Ref<BallController> bcs;
  Ref<CheckpointInvincibility> cpi;
  std::vector<TemplateRef> DeathEffect;
  TemplateRef NearMissEffect;
  TemplateRef CoinImage;

  void OnCreated() override;
  void OnTriggerEntered(Collider& other) override;
  void OnTriggerLeft(Collider& other) override;

  static void Describe(Describer<CollisionController>& d);

 private:
  void PassCheckpoint();
  void HitObstacle();
  void Die();
  void SpawnDeathEffect();
  void BurstCoin(SceneObject& coin);
  void RewardNearMiss();
  Camera& MainCamera() const;
  void SpawnCoinImage(glm::vec3 screen);
};

}  // namespace rp
