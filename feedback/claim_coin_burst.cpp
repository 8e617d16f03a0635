/*
 * Turns each claim announced by the calendar into a ring of pooled pictures that fly to the
 * target. The subscription lives only while the component is enabled, and its token must be kept
 * to end it. Each coin goes from the pool to a tween, whose end callback puts it back, so no list
 * of coins in flight is kept here.
 */
#include "feedback/claim_coin_burst.h"

#include <cmath>
#include <numbers>

#include "platform/pool/object_pool.h"
#include "platform/tween/tween_system.h"

namespace rp {

void ClaimCoinBurst::OnEnabled() {
  if (calendar.IsMissing()) return LogError("ClaimCoinBurst.calendar is empty; claims burst no coins");
  token_ = calendar->claimed.Subscribe([this](int32_t day) { Burst(day); });
}

void ClaimCoinBurst::OnDisabled() {
  if (!calendar.IsMissing()) calendar->claimed.Unsubscribe(token_);
}

// The coins start on a ring round the day, each a little later in its flight's easing.
void ClaimCoinBurst::Burst(int32_t dayNumber) {
  if (!coinImage || target.IsMissing()) return;
  // Without a button for the day, the burst starts from this object instead.
  const RewardDayButton* day = calendar->ButtonOf(dayNumber);
  const glm::vec3 from = day ? day->transform().position() : transform().position();
  ObjectPool& pool = engine().Service<ObjectPool>();
  for (int32_t i = 0; i < count; ++i) {
    // With 8 coins the step is 45 degrees: coin 2 sits at 90 degrees, 50 pixels along y at the
    // default spread. A count of zero never enters the loop, so it is never divided by.
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
    const glm::vec3 start = from + spread * glm::vec3(std::cos(angle), std::sin(angle), 0.0f);
    SceneObject& coin = pool.Spawn(*coinImage, start, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &object());
    coin.transform().SetPosition(start);
    // At the defaults coin 0 flies 0.42 s and coin 7 0.5775 s, so they land one after another.
    const float flight = duration * (0.7f + 0.3f * static_cast<float>(i) / static_cast<float>(count));
    engine().Service<TweenSystem>().MoveTo(coin, target->transform().position(), flight, Easing::InOutSine,
                                           [&pool, image = ObjectRef(coin)] {
                                             // The coin may be gone before the tween ends, so it
                                             // is looked up again through its reference.
                                             if (SceneObject* landed = image.get()) pool.Despawn(*landed);
                                           });
  }
}

void ClaimCoinBurst::Describe(Describer<ClaimCoinBurst>& d) {
  d.Doc("Sends a burst of coin pictures from a claimed calendar day to the coin counter; they credit nothing.")
      .Field("calendar", &ClaimCoinBurst::calendar, "the calendar whose claims burst")
      .Field("coinImage", &ClaimCoinBurst::coinImage, "the picture that flies; pooled")
      .Field("target", &ClaimCoinBurst::target, "where the coins fly to")
      .Field("count", &ClaimCoinBurst::count, "coins in a burst")
      .Field("duration", &ClaimCoinBurst::duration, "seconds of game time the slowest coin flies")
      .Field("spread", &ClaimCoinBurst::spread, "screen pixels round the day the coins start from");
}

}  // namespace rp
