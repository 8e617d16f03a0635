#pragma once

#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Makes its object beat gently (today's reward tile, say): the scale swings between 1 and
// 1 + `amount` of its resting scale, `rate` times a second, in real time so it also beats on a
// paused screen. Disabled, the object is back at rest.
class Pulse : public Component {
 public:
  float amount = 0.08f;
  float rate = 1.2f;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  static void Describe(Describer<Pulse>& d);

 private:
  glm::vec3 rest_{1.0f};
  float clock_ = 0.0f;
};

}  // namespace rp
