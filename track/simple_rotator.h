#pragma once

#include "platform/core/engine.h"
#include "platform/core/quat_product.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Turns its object about the world's vertical axis by scaled game time, whatever its own tilt.
class SimpleRotator : public Component {
 public:
  float speed = 10.0f;

  void OnFrame() override;

  static void Describe(Describer<SimpleRotator>& d) {
    d.Doc("Every frame: turns about the world's y axis by speed times the frame time.")
        .Field("speed", &SimpleRotator::speed, "degrees per second of game time");
  }

 private:
  void TurnBelow(const Transform& parent, Transform& t);

  // The turn of one frame, made again only when speed times frame time changes (the frame time is
  // the same from frame to frame, so the sine and cosine are not taken every frame).
  float stepDegrees_ = 0.0f;
  QuatProduct step_{glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  // The inverse of the parent's world rotation, kept while the parent does not turn.
  glm::quat parentRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat parentInverse_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace rp
