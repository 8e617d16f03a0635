/*
 * Flies a coin image to the counter anchor and credits coins when a flight lands. Enabling the
 * object launches one flight worth one stored coin, while XXCoinCollection launches the same image
 * repeatedly, one flight a frame, each arrival worth five. Both routines draw a duration, wait for
 * the end of the frame, read the anchor's position and hand the move to the tween system, which
 * calls back into Arrive. UIManager::UIMInstance and its CoinCounterPosition must be set before
 * any flight starts.
 */
#include "collectibles/coin_image_to_ui.h"

#include "game_state/game_manager.h"
#include "game_state/progress.h"
#include "platform/tween/tween_system.h"
#include "screens/ui_manager.h"

namespace rp {
namespace {

constexpr int32_t kCoinsPerCollectionMove = 5;
// Seconds counted from the frame after the last launch, not from an arrival, and not tied to
// maxAnimDuration.
constexpr float kCollectionWait = 1.1f;

}  // namespace

void CoinImageToUI::OnEnabled() { StartRoutine(MoveCoinToUI()); }

void CoinImageToUI::XXCoinCollection() { StartRoutine(FromToCo()); }

// Waits for the end of the frame, so whoever handed the image out has placed it by then.
Routine CoinImageToUI::MoveCoinToUI() {
  const float duration = DrawDuration();
  co_await EndOfFrame{};
  AimAtCounter();
  Fly(duration, false);
}

// All flights move this one image: the first to arrive switches it off, which ends the routine.
Routine CoinImageToUI::FromToCo() {
  for (int32_t i = 0; i < Amount; ++i) {
    // The offset is added to wherever the image is now, so scatter accumulates: draws of 4 and
    // then -7 leave it 3 to the left of its start, apart from any movement by flights already
    // running.
    const float r = engine().random().RangeFloat(-spread, spread);
    transform().SetPosition(transform().position() + glm::vec3(r, 0.0f, 0.0f));
    const float duration = DrawDuration();
    co_await EndOfFrame{};
    AimAtCounter();
    Fly(duration, true);
  }
  co_await WaitSeconds{kCollectionWait};
  UIManager::UIMInstance->LoadNextLevel();
}

float CoinImageToUI::DrawDuration() { return engine().random().RangeFloat(minAnimDuration, maxAnimDuration); }

// The anchor's position is used as it stands, with no conversion between world and screen.
void CoinImageToUI::AimAtCounter() { target = UIManager::UIMInstance->CoinCounterPosition->transform().position(); }

void CoinImageToUI::Fly(float duration, bool collection) {
  // The tween gets the target as it is at launch, so an anchor that moves later does not bend a
  // flight under way.
  engine().Service<TweenSystem>().MoveTo(object(), target, duration, easeType,
                                         [self = Ref<CoinImageToUI>(this), collection] { self->Arrive(collection); });
}

// A single flight is a stored credit; a collection move goes through the game manager's total.
void CoinImageToUI::Arrive(bool collection) {
  if (collection) {
    progress::InMemoryWrite(*this, keys::Coins, GameManager::Coins, kCoinsPerCollectionMove);
  } else {
    progress::StoredWrite(*this, keys::Coins, 1);
  }
  // Switching off comes after the credit and readies the image for reuse, because the next
  // enabling runs OnEnabled and so a new flight.
  object().SetActive(false);
}

void CoinImageToUI::Describe(Describer<CoinImageToUI>& d) {
  d.Doc("A coin image that flies to the coin counter whenever it is handed out and credits one stored coin on arrival.")
      .Field("animatedCoinTemplate", &CoinImageToUI::animatedCoinTemplate, "not read")
      .Field("minAnimDuration", &CoinImageToUI::minAnimDuration, "shortest flight, seconds")
      .Field("maxAnimDuration", &CoinImageToUI::maxAnimDuration, "longest flight, seconds")
      .Field("spread", &CoinImageToUI::spread, "half-width of the sideways scatter of XXCoinCollection, screen pixels")
      .Field("easeType", &CoinImageToUI::easeType, "easing of every flight")
      .Field("target", &CoinImageToUI::target, "the counter anchor's position, taken as each flight starts")
      .Field("Amount", &CoinImageToUI::Amount, "flights of XXCoinCollection")
      .Operation("XXCoinCollection", &CoinImageToUI::XXCoinCollection,
                 "fly to the counter once a frame, Amount times, 5 coins each; then load the next level");
}

}  // namespace rp
