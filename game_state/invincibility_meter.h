#pragma once

#include <algorithm>

#include "track/checkpoint_invincibility.h"

namespace rp {

// The invincibility meter, shared by the game manager (one step per frame) and its development
// twin (one step per physics step). `Meter` carries the meter's fields under their usual names.

// Colours both fills at full and sets each bar's maximum.
template <class Meter>
void SetUpMeterDisplay(Meter& m) {
  m.InvincibilityFill->color = m.Gradient1.Evaluate(1.0f);
  m.InvincibilitySlider->SetMaxValue(m.InvincibilityDuration);
  m.NotInvincibilityFill->color = m.Gradient2.Evaluate(1.0f);
  m.NotInvincibilityslider->SetMaxValue(m.PickupForInvincibility);
}

// One step: the bars show the values from before it, then the fill drains by `step` (or the
// invincibility runs down). `onFilled` runs when the meter fills, before the flag is set.
template <class Meter, class OnFilled>
void StepMeter(Meter& m, CheckpointInvincibility& flag, float step, OnFilled onFilled) {
  // Clamped by hand: the bounds are scene data and need not be ordered.
  const auto clamp = [](float v, float lo, float hi) { return std::min(std::max(v, lo), hi); };
  m.InvincibilitySlider->SetValue(m.InvincibilityTimeElapsed);
  m.NotInvincibilityslider->SetValue(m.VisitPickUp);
  m.InvincibilityFill->color = m.Gradient1.Evaluate(m.InvincibilitySlider->normalizedValue());
  m.NotInvincibilityFill->color = m.Gradient2.Evaluate(m.NotInvincibilityslider->normalizedValue());
  if (!flag.isInvincible) {
    m.VisitPickUp = clamp(m.VisitPickUp - step, 0.0f, m.PickupForInvincibility + 0.1f);
    m.InvincibilityTimeElapsed = m.InvincibilityDuration;
    m.NotInvincibilityHUD->SetActive(true);
    if (m.VisitPickUp >= m.PickupForInvincibility) {
      m.VisitPickUp = m.PickupForInvincibility;
      onFilled();
      flag.isInvincible = true;
    }
  } else {
    m.InvincibilityHUD->SetActive(true);
    m.NotInvincibilityHUD->SetActive(false);
    m.InvincibilityTimeElapsed = clamp(m.InvincibilityTimeElapsed - step, 0.0f, m.InvincibilityDuration + 0.1f);
    m.VisitPickUp = 0.0f;
    if (m.InvincibilityTimeElapsed <= 0.0f) {
      flag.isInvincible = false;
      m.InvincibilityHUD->SetActive(false);
    }
  }
  if (!flag.isInvincible && m.VisitPickUp == 0.0f) {
    m.NotInvincibilityHUD->SetActive(false);
    m.InvincibilityHUD->SetActive(false);
  }
}

}  // namespace rp
