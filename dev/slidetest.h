#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/ui/gradient.h"
#include "platform/ui/widgets.h"
#include "track/checkpoint_invincibility.h"

namespace rp {

// The invincibility meter on its own, for test scenes: one step per physics step, no sound, and
// buttons that stand in for a checkpoint and switch between the test scenes.
class Slidetest : public Component {
 public:
  static Ref<Slidetest> STInstance;
  float VisitPickUp = 0.0f;
  float InvincibilityTimeElapsed = 0.0f;
  float PickupForInvincibility = 8.0f;
  float InvincibilityDuration = 5.0f;
  Ref<Slider> InvincibilitySlider;
  Gradient Gradient1;
  Ref<Image> InvincibilityFill;
  Ref<Slider> NotInvincibilityslider;
  Gradient Gradient2;
  Ref<Image> NotInvincibilityFill;
  ObjectRef NotInvincibilityHUD;
  ObjectRef InvincibilityHUD;
  Ref<CheckpointInvincibility> cpi;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnPhysicsStep() override;

  void VisitPickUpButton();
  void gotoSc1();
  void gotoSc2();
  void Lvl1();

  static void ResetClassFields() { STInstance.Reset(); }
  static void Describe(Describer<Slidetest>& d);

 private:
  void OnSceneLoaded();
  Signal<const SceneInfo&, LoadMode>::Token sceneLoadedToken_ = 0;
};

}  // namespace rp
