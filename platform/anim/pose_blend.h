#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/tween/easing.h"

namespace rp {

// Carries its object from the pose of `from` to the pose of `to` (world position and rotation)
// over `duration` seconds of game time, starting afresh each time it is enabled: a camera swinging
// from an overview down behind the ball, say. Both poses are read every frame, so it lands on a
// target that moves.
class PoseBlend : public Component {
 public:
  ObjectRef from;
  ObjectRef to;
  float duration = 1.0f;
  Easing easing = Easing::InOutSine;

  void OnEnabled() override;
  void OnFrame() override;

  static void Describe(Describer<PoseBlend>& d) {
    d.Doc(
         "Blends its object's world pose from `from`'s to `to`'s over `duration` seconds of game time, "
         "from the moment it is enabled.")
        .Field("from", &PoseBlend::from, "the object whose pose it starts at")
        .Field("to", &PoseBlend::to, "the object whose pose it ends at")
        .Field("duration", &PoseBlend::duration, "seconds of game time from start to end")
        .Field("easing", &PoseBlend::easing);
  }

 private:
  void Apply();
  float Share();
  void Report(const std::string& problem);

  float elapsed_ = 0.0f;
  bool reported_ = false;
};

}  // namespace rp
