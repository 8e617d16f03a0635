#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "track/ball_controller.h"

namespace rp {

// Switches its own object off whenever the ball does not ask for the player camera, which the ball
// never does, so the object goes off in its first frame.
class PlayerCamera : public Component {
 public:
  Ref<BallController> bcs;

  void OnCreated() override;
  void OnFrame() override;

  static void Describe(Describer<PlayerCamera>& d);
};

}  // namespace rp
