#pragma once

#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"
#include "track/player_skin_effects.h"

namespace rp {

// Holds the ball's invincible flag (the meter sets and clears it) and shows the current skin's
// invincibility effects while it is set.
class CheckpointInvincibility : public Component {
 public:
  Ref<PlayerSkinEffects> PSFX;
  bool isInvincible = false;

  void OnFirstFrame() override;
  void OnFrame() override;
  // Finds the current skin's effects again (the skin model may have been replaced).
  void EffectsUpdate();

  static void Describe(Describer<CheckpointInvincibility>& d) {
    d.Doc("The ball's invincible flag and its skin's invincibility effects.")
        .Field("PSFX", &CheckpointInvincibility::PSFX, "effects of the current skin model (looked up)")
        .Field("isInvincible", &CheckpointInvincibility::isInvincible, "the invincible flag")
        .Operation("EffectsUpdate", &CheckpointInvincibility::EffectsUpdate, "look the skin's effects up again");
  }
};

}  // namespace rp
