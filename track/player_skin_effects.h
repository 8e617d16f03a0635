#pragma once

#include "platform/core/scene_object.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// The invincibility effects that a skin model brings along; no behaviour of its own.
class PlayerSkinEffects : public Component {
 public:
  ObjectRef InvincibilityFollowEffect;
  ObjectRef InvincibilityBonusEffect;
  ObjectRef SpeedDashEffect;

  static void Describe(Describer<PlayerSkinEffects>& d) {
    d.Doc("Effect objects of a skin model, shown while the ball is invincible.")
        .Field("InvincibilityFollowEffect", &PlayerSkinEffects::InvincibilityFollowEffect, "shown while invincible")
        .Field("InvincibilityBonusEffect", &PlayerSkinEffects::InvincibilityBonusEffect,
               "hidden while not invincible; never shown")
        .Field("SpeedDashEffect", &PlayerSkinEffects::SpeedDashEffect, "shown while invincible");
  }
};

}  // namespace rp
