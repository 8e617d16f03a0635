/*
 * Runs a two-phase cycle on a flag that lives on the CheckpointInvincibility passed in. While the
 * flag is off, VisitPickUp drains each step; once it reaches PickupForInvincibility the flag goes
 * on, and InvincibilityTimeElapsed runs down to zero, which turns it off again. The phase is read
 * from the flag at every step, so a change made to it elsewhere takes effect on the next one.
 */
#include "game_state/invincibility_meter.h"

#include <algorithm>

#include "track/checkpoint_invincibility.h"

namespace rp {

// The bars and fill images are used without a check, so they must be assigned before this runs.
void InvincibilityMeter::SetUpMeterDisplay() {
  InvincibilityFill->color = Gradient1.Evaluate(1.0f);
  InvincibilitySlider->SetMaxValue(InvincibilityDuration);
  NotInvincibilityFill->color = Gradient2.Evaluate(1.0f);
  NotInvincibilityslider->SetMaxValue(PickupForInvincibility);
}

// The bars' holders are shown or hidden once, at the end, with what the step leaves them at: a
// holder switched on and off again within one frame would wake and put to sleep its whole subtree.
void InvincibilityMeter::StepMeter(CheckpointInvincibility& flag, float step, void (*onFilled)()) {
  // Clamped by hand: the bounds are scene data and need not be ordered.
  const auto clamp = [](float v, float lo, float hi) { return std::min(std::max(v, lo), hi); };
  Slider& timeBar = *InvincibilitySlider;
  timeBar.SetValue(InvincibilityTimeElapsed);
  Slider& pickupBar = *NotInvincibilityslider;
  pickupBar.SetValue(VisitPickUp);
  // Read after SetValue, so each colour matches the bar just set: on a bar from 0 to 8, a fill of
  // 4 samples the gradient at 0.5.
  InvincibilityFill->color = Gradient1.Evaluate(timeBar.normalizedValue());
  NotInvincibilityFill->color = Gradient2.Evaluate(pickupBar.normalizedValue());
  SceneObject& meterHud = *NotInvincibilityHUD;
  SceneObject& barHud = *InvincibilityHUD;
  bool meterShown = meterHud.activeSelf();
  bool barShown = barHud.activeSelf();
  if (!flag.isInvincible) {
    // The drain comes before the test: with the default 8, a fill of exactly 8 and a step of 0.02
    // leaves 7.98 and does not trigger, while 9 becomes 8.98, is held at 8.1 and does.
    VisitPickUp = clamp(VisitPickUp - step, 0.0f, PickupForInvincibility + 0.1f);
    // Refilled on every step with the flag off, so the countdown starts from the full duration
    // whenever the flag goes on.
    InvincibilityTimeElapsed = InvincibilityDuration;
    meterShown = true;
    if (VisitPickUp >= PickupForInvincibility) {
      VisitPickUp = PickupForInvincibility;
      if (onFilled) onFilled();
      flag.isInvincible = true;
    }
  } else {
    barShown = true;
    meterShown = false;
    InvincibilityTimeElapsed = clamp(InvincibilityTimeElapsed - step, 0.0f, InvincibilityDuration + 0.1f);
    // Whatever was added during invincibility is dropped; the next fill starts from zero.
    VisitPickUp = 0.0f;
    if (InvincibilityTimeElapsed <= 0.0f) {
      flag.isInvincible = false;
      barShown = false;
    }
  }
  // The exact comparison works because the clamp returns 0 itself once the drain reaches the
  // bottom.
  if (!flag.isInvincible && VisitPickUp == 0.0f) {
    meterShown = false;
    barShown = false;
  }
  // Most frames leave both as they were.
  if (meterShown != meterHud.activeSelf()) meterHud.SetActive(meterShown);
  if (barShown != barHud.activeSelf()) barHud.SetActive(barShown);
}

void InvincibilityMeter::Describe(Describer<InvincibilityMeter>& d) {
  d.Doc("The invincibility meter's values and bars.")
      .Field("InvincibilityTimeElapsed", &InvincibilityMeter::InvincibilityTimeElapsed, "invincibility left")
      .Field("InvincibilityDuration", &InvincibilityMeter::InvincibilityDuration, "full invincibility amount")
      .Field("VisitPickUp", &InvincibilityMeter::VisitPickUp, "meter fill")
      .Field("PickupForInvincibility", &InvincibilityMeter::PickupForInvincibility,
             "fill at which the ball becomes invincible")
      .Field("NotInvincibilityHUD", &InvincibilityMeter::NotInvincibilityHUD, "holder of the meter bar")
      .Field("InvincibilityHUD", &InvincibilityMeter::InvincibilityHUD, "holder of the invincibility bar")
      .Field("InvincibilitySlider", &InvincibilityMeter::InvincibilitySlider, "the invincibility bar")
      .Field("Gradient1", &InvincibilityMeter::Gradient1, "colours the invincibility bar's fill")
      .Field("InvincibilityFill", &InvincibilityMeter::InvincibilityFill, "the invincibility bar's fill image")
      .Field("NotInvincibilityslider", &InvincibilityMeter::NotInvincibilityslider, "the meter bar")
      .Field("Gradient2", &InvincibilityMeter::Gradient2, "colours the meter bar's fill")
      .Field("NotInvincibilityFill", &InvincibilityMeter::NotInvincibilityFill, "the meter bar's fill image");
}

}  // namespace rp
