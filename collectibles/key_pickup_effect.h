#pragma once

#include <string_view>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// What touching the key does: the ball takes it (one more key, saved at once), the level's end
// trigger loses it. Either way the key's object goes out of play, with an effect where it happened.
class KeyPickupEffect : public Component {
 public:
  TemplateRef KeyPickUpEffect;

  void OnTriggerEntered(Collider& other) override;

  static void Describe(Describer<KeyPickupEffect>& d);

 private:
  void IncreaseKey();
  void ShowEffectAt(const SceneObject& where);
  void PlaySound(std::string_view name);
};

}  // namespace rp
