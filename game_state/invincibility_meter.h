#pragma once

#include "platform/core/scene_object.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/ui/gradient.h"
#include "platform/ui/widgets.h"

namespace rp {

class CheckpointInvincibility;

// The invincibility meter's values and bars, held by the game manager (one step per frame) and by
// its development twin (one step per physics step), which list these fields in their descriptions.
struct InvincibilityMeter {
  float InvincibilityTimeElapsed = 0.0f;
  float InvincibilityDuration = 5.0f;
  float VisitPickUp = 0.0f;
  float PickupForInvincibility = 8.0f;
  ObjectRef NotInvincibilityHUD;
  ObjectRef InvincibilityHUD;
  Ref<Slider> InvincibilitySlider;
  Gradient Gradient1;
  Ref<Image> InvincibilityFill;
  Ref<Slider> NotInvincibilityslider;
  Gradient Gradient2;
  Ref<Image> NotInvincibilityFill;

  // Colours both fills at full and sets each bar's maximum.
  void SetUpMeterDisplay();
  // One step: the bars show the values from before it, then the fill drains by `step` (or the
  // invincibility runs down). `onFilled`, when given, runs as the meter fills, before the flag is set.
  void StepMeter(CheckpointInvincibility& flag, float step, void (*onFilled)());

  static void Describe(Describer<InvincibilityMeter>& d);
};

}  // namespace rp
