#pragma once

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A chest that opens itself: after a pause it sets its animator's "OpenChest" and bursts eight
// pooled coin bursts out of its target point.
class EndingChest : public Component {
 public:
  Ref<Animator> anim;
  ObjectRef CoinBurstEffect;
  ObjectRef target;
  glm::vec3 targetPos{0.0f};

  void OnCreated() override;

  void EndingChestAnim();
  Routine OpenChest_Co();

  static void Describe(Describer<EndingChest>& d);

 private:
  const ObjectTemplate* BurstTemplate() const;
  void Burst();
};

}  // namespace rp
