#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/ui/widgets.h"

namespace rp {

// The continue countdown on the game-over screen: a ring that empties over 8 s of game time
// while an effect travels once round it; when it has run out the level starts again from its
// main menu.
class PreGameUiBarParticleEffects : public Component {
 public:
  ObjectRef EffectHolder;
  Ref<Image> CircleImage;
  float progress = 5.0f;

  void OnEnabled() override;
  void OnFrame() override;

  static void Describe(Describer<PreGameUiBarParticleEffects>& d);

 private:
  void CountDown();
  void RunOut();

  bool toldNoScreenFlow_ = false;
};

}  // namespace rp
