#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/tween/easing.h"

namespace rp {

// What the three coin animators share: coin images fly from a point to a destination, each
// crediting one stored coin when it arrives. Scene wiring (a reward control, say) calls them.
class CoinFlights : public Component {
 public:
  ObjectRef ParentCanvas;
  TemplateRef animatedCoinTemplate;
  ObjectRef target;
  int32_t maxCoins = 5;
  std::vector<ObjectRef> coinsQueue;
  float minAnimDuration = 0.0f;
  float maxAnimDuration = 0.0f;
  Easing easeType = Easing::Linear;
  float spread = 0.0f;
  glm::vec3 targetPosition{0.0f};

  // One flight from the point; `amount` is not read: every flight is worth one coin.
  void AddCoins(glm::vec3 collectedCoinPosition, int32_t amount);
  // `NoOfCoinsAwarded` flights from the point, all started now. For a button the animator's own
  // object flies, once per coin, instead of pooled copies.
  void CoinPickUpAnimation(int32_t NoOfCoinsAwarded, glm::vec3 PickupPosition, bool IsItForButton);

 protected:
  // A burst of `count` copies from the animator's own position.
  void AwardFrom(int32_t count) { CoinPickUpAnimation(count, transform().position(), false); }
  // Where a single flight ends, worked out once as it starts.
  virtual glm::vec3 SingleFlightDestination() { return targetPosition; }

 private:
  void Animate(glm::vec3 collectedCoinPosition, int32_t amount);
  void LaunchCopy(glm::vec3 from);
  void LaunchOwnObject();
  void PutAway(const ObjectRef& image);
  void CreditOne();
  float Scatter();
  float Duration();
  const ObjectTemplate& CoinTemplate() const;
};

// The coin animator of the levels; a single flight heads for the screen point of `target`.
class CoinManager : public CoinFlights {
 public:
  static Ref<CoinManager> CMInstance;

  void AwardCoins() { AwardFrom(10); }

  static void ResetClassFields() { CMInstance.Reset(); }
  static void Describe(Describer<CoinManager>& d);

 protected:
  glm::vec3 SingleFlightDestination() override;
};

// A near-copy of CoinManager: single flights head for `targetPosition`, and an award is 100 coins.
class CoinHandler : public CoinFlights {
 public:
  // The arguments are not read.
  void AwardCoins(int32_t NoOfCoinsAwarded, glm::vec3 PickupPosition, bool IsItForButton);

  static void Describe(Describer<CoinHandler>& d);

 private:
  void AwardFromScene() { AwardCoins(0, glm::vec3(0.0f), false); }
};

// Another near-copy, kept for the test scenes: like CoinHandler with a parameterless award and an
// operation that does nothing.
class testScript : public CoinFlights {  // NOLINT: the scenes know it by this name
 public:
  void AwardCoins() { AwardFrom(100); }
  void Nothing() {}

  static void Describe(Describer<testScript>& d);
};

}  // namespace rp
