/*
 * Handles a coin's contact from start to finish. OnTriggerEntered filters by tag, shows the
 * effect, stores the coin, then removes its own object. The effect is a separate object with its
 * own timed removal, so it is not tied to the coin that made it.
 */
#include "collectibles/coin_pickup_controller.h"

#include "game_state/game_manager.h"
#include "game_state/progress.h"
#include "platform/physics/collider.h"
#include "platform/prefs/preference_store.h"

namespace rp {
namespace {

constexpr float kEffectSeconds = 0.2f;

}  // namespace

void CoinPickupController::OnTriggerEntered(Collider& other) {
  SceneObject& ball = other.object();
  // Other objects may pass through the volume; the coin stays in place for them and nothing is
  // counted.
  if (!ball.CompareTag("Player")) return;
  ShowEffect(ball.transform().position());
  IncreaseCoin();
  engine().Remove(object());
  engine().log().Info("coin bye");
}

// A coin without its effect still counts.
void CoinPickupController::ShowEffect(glm::vec3 at) {
  if (!CoinPickUpEffect) {
    LogError("CoinPickupController.CoinPickUpEffect is empty; the coin counts without its effect");
    return;
  }
  SceneObject& effect = engine().Instantiate(*CoinPickUpEffect, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Removal is booked as the effect is made, because this component's own object is removed in the
  // same contact and cannot clean up later.
  engine().RemoveAfter(effect, kEffectSeconds);
}

void CoinPickupController::IncreaseCoin() {
  // The write and the save go together for each coin, so a pickup does not wait for the end of the
  // level to be saved.
  progress::InMemoryWrite(*this, keys::Coins, GameManager::Coins, 1);
  engine().prefs().Save();
}

void CoinPickupController::Describe(Describer<CoinPickupController>& d) {
  d.Doc("A coin's own pickup: the ball entering its volume adds one coin to the totals and saves them.")
      .Field("CoinPickUpEffect", &CoinPickupController::CoinPickUpEffect, "made where the ball is, gone 0.2 s later")
      .Field("Coin", &CoinPickupController::Coin, "not read")
      .Field("GoToPos", &CoinPickupController::GoToPos, "not read");
}

void CoinPickUpEffect::Describe(Describer<CoinPickUpEffect>& d) {
  d.Doc("Holds a reference to a coin image effect; nothing reads it.")
      .Field("CoinImageEffect", &CoinPickUpEffect::CoinImageEffect, "not read")
      .Operation("CoinPickUpToUI", &CoinPickUpEffect::CoinPickUpToUI, "does nothing");
}

}  // namespace rp
