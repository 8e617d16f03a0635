/*
 * Switches the skin's effect objects on or off every frame to match isInvincible.
 */
#include "track/checkpoint_invincibility.h"

#include "platform/core/scene_object.h"

namespace rp {

void CheckpointInvincibility::OnFirstFrame() { EffectsUpdate(); }

void CheckpointInvincibility::EffectsUpdate() { PSFX = object().FindInChildren<PlayerSkinEffects>(); }

void CheckpointInvincibility::OnFrame() {
  if (isInvincible) {
    EffectsUpdate();
    PSFX->InvincibilityFollowEffect->SetActive(true);
    PSFX->SpeedDashEffect->SetActive(true);
  } else if (PSFX) {
    PSFX->InvincibilityFollowEffect->SetActive(false);
    // Not switched on in the branch above; this class only makes sure it goes off with the others.
    PSFX->InvincibilityBonusEffect->SetActive(false);
    PSFX->SpeedDashEffect->SetActive(false);
  }
}

}  // namespace rp
