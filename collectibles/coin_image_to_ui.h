#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/tween/easing.h"

namespace rp {

// On the coin image template: every time the image is handed out it flies to the coin counter
// anchor of the in-game display and credits one stored coin on arrival. A second routine sends
// the same image to the counter again and again, once a frame, and then loads the next level.
class CoinImageToUI : public Component {
 public:
  TemplateRef animatedCoinTemplate;
  float minAnimDuration = 0.0f;
  float maxAnimDuration = 0.0f;
  float spread = 0.0f;
  Easing easeType = Easing::Linear;
  glm::vec3 target{0.0f};
  int32_t Amount = 20;

  void OnEnabled() override;

  void XXCoinCollection();

  static void Describe(Describer<CoinImageToUI>& d);

 private:
  Routine MoveCoinToUI();
  Routine FromToCo();
  float DrawDuration();
  void AimAtCounter();
  void Fly(float duration, bool collection);
  void Arrive(bool collection);
};

}  // namespace rp
