#pragma once

#include "platform/core/engine.h"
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
};

}  // namespace rp
