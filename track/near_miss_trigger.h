#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "track/checkpoint_invincibility.h"

namespace rp {

// A trigger volume around the ball (on a child object of it, with a collider of its own) that
// shows a short effect where it is when an obstacle passes through it and out again.
class NearMissTrigger : public Component {
 public:
  Ref<CheckpointInvincibility> cpi;
  TemplateRef NearMissEffect;

  void OnCreated() override;
  void OnTriggerLeft(Collider& other) override;

  static void Describe(Describer<NearMissTrigger>& d) {
    d.Doc("Shows a near-miss effect when an obstacle leaves this volume while the ball is not invincible.")
        .Field("cpi", &NearMissTrigger::cpi, "the invincible flag on this object or its nearest ancestor (looked up)")
        .Field("NearMissEffect", &NearMissTrigger::NearMissEffect, "effect made afresh and removed after 2 s");
  }
};

}  // namespace rp
