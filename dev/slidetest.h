#pragma once

#include "game_state/invincibility_meter.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "track/checkpoint_invincibility.h"

namespace rp {

// The invincibility meter on its own, for test scenes: one step per physics step, no sound, and
// buttons that stand in for a checkpoint and switch between the test scenes.
class Slidetest : public Component, public InvincibilityMeter {
 public:
  static Ref<Slidetest> STInstance;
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
