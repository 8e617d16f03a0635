#pragma once

#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Interface text that belongs to a place in the world, such as the "+1" of a near miss: each
// time it is shown it stands where its parent object appears on screen and rises `rise` pixels
// over `duration` seconds of game time, shrinking away at the end. Its object holds the text
// (and a plate behind it) as children at its centre.
class FloatingLabel : public Component {
 public:
  float rise = 160.0f;  // screen pixels
  float duration = 0.9f;

  void OnEnabled() override;
  void OnFrame() override;

  static void Describe(Describer<FloatingLabel>& d);

 private:
  void Place();

  float clock_ = 0.0f;
};

}  // namespace rp
