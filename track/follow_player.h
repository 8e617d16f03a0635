#pragma once

#include <glm/vec3.hpp>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Keeps its object (a camera, usually) at a fixed world offset from the ball: no smoothing, no
// turning, no clamping.
class FollowPlayer : public Component {
 public:
  ObjectRef player;
  glm::vec3 offset{0.0f};

  void OnEnabled() override;

  static void Describe(Describer<FollowPlayer>& d);

 private:
  Routine FollowEveryFrame();
  void MoveToPlayer();
  void ReportFault(bool playerFound);

  bool reported_ = false;
};

}  // namespace rp
