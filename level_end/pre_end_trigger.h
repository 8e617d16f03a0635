#pragma once

#include "platform/core/engine.h"
#include "platform/render/particle_system.h"
#include "platform/scene_io/field_codecs.h"
#include "track/ball_controller.h"

namespace rp {

// Near the end of the track: takes the ball out of the finger's hands and lets it roll on into
// the end trigger, while three pairs of celebration effects pop beside the track one after another.
class PreEndTrigger : public Component {
 public:
  ObjectRef CPosL1;
  ObjectRef CPosR1;
  ObjectRef CPosL2;
  ObjectRef CPosR2;
  ObjectRef CPosL3;
  ObjectRef CPosR3;
  Ref<ParticleSystem> CelebrationFX1and2;
  Ref<ParticleSystem> CelebrationFX3;
  Ref<BallController> bcs;

  void OnCreated() override;
  void OnEnabled() override;
  void OnTriggerEntered(Collider& other) override;

  static void Describe(Describer<PreEndTrigger>& d);

 private:
  Routine MiniPause();
  void Show(const ObjectRef& effect);
  void Pop();
};

}  // namespace rp
