/*
 * Launches coin images as tweens and stores one coin for each that lands; three animator classes
 * share this code through CoinFlights. AddCoins sends a single pooled copy to the destination the
 * subclass chooses, and CoinPickUpAnimation sends a burst to targetPosition, made either of pooled
 * copies or of repeated moves of the animator's own object. Every launch draws its sideways
 * scatter and duration from the engine's random source. Landing callbacks credit the coin and, for
 * copies, return the image to the pool, so totals grow as flights arrive rather than when they are
 * launched.
 */
#include "collectibles/coin_manager.h"

#include "game_state/progress.h"
#include "platform/pool/object_pool.h"
#include "platform/render/camera.h"
#include "platform/tween/tween_system.h"

namespace rp {
namespace {

// glm's quaternion constructor takes w first, so this is no rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// The fields all three animators share, in their declaration order.
template <class Animator>
Describer<Animator>& DescribeFlights(Describer<Animator>& d) {
  // The member pointers belong to CoinFlights, so one list serves every class derived from it, and
  // a field added here appears in all three animators. The describer is returned so that callers
  // can chain their own operations.
  return d.Field("ParentCanvas", &CoinFlights::ParentCanvas, "parent of the copies a burst spawns")
      .Field("animatedCoinTemplate", &CoinFlights::animatedCoinTemplate, "the pooled coin image of every flight")
      .Field("target", &CoinFlights::target,
             "CoinManager's single flights end at this object's screen point; the near-copies do not read it")
      .Field("maxCoins", &CoinFlights::maxCoins, "not read")
      .Field("coinsQueue", &CoinFlights::coinsQueue, "not read")
      .Field("minAnimDuration", &CoinFlights::minAnimDuration, "shortest flight, seconds")
      .Field("maxAnimDuration", &CoinFlights::maxAnimDuration, "longest flight, seconds")
      .Field("easeType", &CoinFlights::easeType, "easing of every flight")
      .Field("spread", &CoinFlights::spread, "half-width of the random sideways scatter of the start, world units")
      .Field("targetPosition", &CoinFlights::targetPosition,
             "where burst flights end (and single ones but for CoinManager)");
}

}  // namespace

void CoinFlights::AddCoins(glm::vec3 collectedCoinPosition, int32_t amount) {
  Animate(collectedCoinPosition, amount);
  engine().log().Info("-1");
}

// The amount is ignored: AddCoins(p, 5) still launches one image and credits one coin.
void CoinFlights::Animate(glm::vec3 collectedCoinPosition, int32_t /*amount*/) {
  ObjectPool& pool = engine().Service<ObjectPool>();
  SceneObject& copy = pool.Spawn(CoinTemplate(), collectedCoinPosition, kIdentity);
  // Only x is scattered: a pickup at x = 2 with a spread of 0.5 starts between 1.5 and 2.5.
  copy.transform().SetPosition(collectedCoinPosition + glm::vec3(Scatter(), 0.0f, 0.0f));
  const float duration = Duration();
  // Worked out once at launch, so later movement of the camera or target does not change this
  // flight.
  const glm::vec3 destination = SingleFlightDestination();
  engine().Service<TweenSystem>().MoveTo(copy, destination, duration, easeType,
                                         [self = Ref<CoinFlights>(this), image = ObjectRef(copy)] {
                                           self->PutAway(image);
                                           // The credit does not depend on the image: PutAway
                                           // returns quietly when the copy is already gone, and
                                           // the coin is still stored.
                                           self->CreditOne();
                                         });
}

// All launches happen within this one call, and each credits one coin on landing, so a count of 10
// adds 10 coins as the flights finish. Zero or a negative count launches nothing. PickupPosition
// matters only for copies; the button case starts from the animator's own position.
void CoinFlights::CoinPickUpAnimation(int32_t NoOfCoinsAwarded, glm::vec3 PickupPosition, bool IsItForButton) {
  for (int32_t i = 0; i < NoOfCoinsAwarded; ++i) {
    if (IsItForButton) {
      LaunchOwnObject();
    } else {
      LaunchCopy(PickupPosition);
    }
  }
}

void CoinFlights::LaunchCopy(glm::vec3 from) {
  ObjectPool& pool = engine().Service<ObjectPool>();
  SceneObject& copy = pool.Spawn(CoinTemplate(), from, kIdentity, ParentCanvas.get());
  copy.transform().SetPosition(from + glm::vec3(Scatter(), 0.0f, 0.0f));
  // Each copy draws its own duration, which spreads the landings of a burst between
  // minAnimDuration and maxAnimDuration.
  engine().Service<TweenSystem>().MoveTo(copy, targetPosition, Duration(), easeType,
                                         [self = Ref<CoinFlights>(this), image = ObjectRef(copy)] {
                                           self->CreditOne();
                                           self->PutAway(image);
                                         });
}

// The scatter of each repetition adds to where the object already is; all its flights run at once.
void CoinFlights::LaunchOwnObject() {
  transform().SetPosition(transform().position() + glm::vec3(Scatter(), 0.0f, 0.0f));
  // The callback only credits: the moving object is the animator itself, not a pooled copy, so it
  // must not go through PutAway.
  engine().Service<TweenSystem>().MoveTo(object(), targetPosition, Duration(), easeType,
                                         [self = Ref<CoinFlights>(this)] { self->CreditOne(); });
}

// A landed copy goes back to the pool as well, so bursts keep reusing the same few images.
void CoinFlights::PutAway(const ObjectRef& image) {
  // The reference may have gone empty during the flight, for instance if the copy was destroyed,
  // and then there is nothing to return.
  SceneObject* landed = image.get();
  if (!landed) return;
  landed->SetActive(false);
  engine().Service<ObjectPool>().Despawn(*landed);
}

void CoinFlights::CreditOne() { progress::StoredWrite(*this, keys::Coins, 1); }

float CoinFlights::Scatter() { return engine().random().RangeFloat(-spread, spread); }

float CoinFlights::Duration() { return engine().random().RangeFloat(minAnimDuration, maxAnimDuration); }

const ObjectTemplate& CoinFlights::CoinTemplate() const {
  // typeid on the dereferenced object gives the derived class, so the message names the animator
  // whose field needs filling, not CoinFlights.
  if (!animatedCoinTemplate) throw MissingReference(ClassName(typeid(*this)) + ".animatedCoinTemplate is empty");
  return *animatedCoinTemplate;
}

Ref<CoinManager> CoinManager::CMInstance;

// Projects the target through the main camera at the moment of the call, so the flight ends at a
// screen point rather than at the target's world position. Without a main camera it throws.
glm::vec3 CoinManager::SingleFlightDestination() {
  Camera* camera = Camera::Main(engine());
  if (!camera) throw MissingReference("no main camera to place CoinManager.target on the screen");
  return camera->WorldToScreenPoint(target->transform().position());
}

void CoinManager::Describe(Describer<CoinManager>& d) {
  d.Doc("Coin animator: pooled coin images fly to a destination, one stored coin for each that arrives.")
      .ClassField("CMInstance", &CoinManager::CMInstance, "declared for reaching the animator; never set");
  DescribeFlights(d).Operation("AwardCoins", &CoinManager::AwardCoins, "a burst of 10 from the animator's position");
}

// The arguments are ignored: a call asking for 5 coins still requests 100.
void CoinHandler::AwardCoins(int32_t /*NoOfCoinsAwarded*/, glm::vec3 /*PickupPosition*/, bool /*IsItForButton*/) {
  AwardFrom(100);
}

void CoinHandler::Describe(Describer<CoinHandler>& d) {
  d.Doc("A near-copy of CoinManager: single flights end at targetPosition, an award is 100 coins.");
  // The operation name AwardCoins is bound to AwardFromScene here, not to the three-argument
  // AwardCoins above.
  DescribeFlights(d).Operation("AwardCoins", &CoinHandler::AwardFromScene,
                               "a burst of 100 from the animator's position");
}

void testScript::Describe(Describer<testScript>& d) {
  d.Doc("A near-copy of CoinManager for test scenes: single flights end at targetPosition, an award is 100 coins.");
  DescribeFlights(d)
      .Operation("AwardCoins", &testScript::AwardCoins, "a burst of 100 from the animator's position")
      .Operation("Nothing", &testScript::Nothing, "does nothing");
}

}  // namespace rp
