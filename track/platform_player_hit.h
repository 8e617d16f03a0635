#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "track/checkpoint_invincibility.h"

namespace rp {

// A platform that an invincible ball shatters: the shatter effect plays where the ball is, the
// platform switches itself off and stays off until the scene is loaded again.
class PlatformPlayerHit : public Component {
 public:
  Ref<CheckpointInvincibility> cpi;
  TemplateRef PlatformDeathEffect;
  bool PlatformDead = false;

  void OnCreated() override;
  void OnTriggerEntered(Collider& other) override;
  void DestroyPlatform(glm::vec3 Position);

  static void Describe(Describer<PlatformPlayerHit>& d) {
    d.Doc("Shatters once when the invincible ball enters it.")
        .Field("cpi", &PlatformPlayerHit::cpi, "the ball's invincible flag (looked up by the tag \"Player\")")
        .Field("PlatformDeathEffect", &PlatformPlayerHit::PlatformDeathEffect, "pooled shatter effect")
        .Field("PlatformDead", &PlatformPlayerHit::PlatformDead, "true once shattered; never false again");
  }
};

}  // namespace rp
