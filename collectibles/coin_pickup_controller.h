#pragma once

#include <glm/vec3.hpp>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// On a collectable coin with a trigger volume: the ball taking it shows a short effect where the
// ball is, adds one coin to the totals, saves them and removes the coin.
class CoinPickupController : public Component {
 public:
  TemplateRef CoinPickUpEffect;
  ObjectRef Coin;
  glm::vec3 GoToPos{0.0f};

  void OnTriggerEntered(Collider& other) override;

  static void Describe(Describer<CoinPickupController>& d);

 private:
  void ShowEffect(glm::vec3 at);
  void IncreaseCoin();
};

// Holds a reference for scenes that carry it; nothing reads it.
class CoinPickUpEffect : public Component {
 public:
  ObjectRef CoinImageEffect;

  void CoinPickUpToUI() {}

  static void Describe(Describer<CoinPickUpEffect>& d);
};

}  // namespace rp
