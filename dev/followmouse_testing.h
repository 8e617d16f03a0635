#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Glides its object after the pointer, at a fixed depth in front of the main camera. The
// smoothing does not depend on the frame rate.
class followmouse_testing : public Component {  // NOLINT: the designers' name for it
 public:
  float speed = 8.0f;
  float distanceFromCamera = 5.0f;

  void OnFrame() override;

  static void Describe(Describer<followmouse_testing>& d);
};

// Does nothing; test scenes attach it where a component is wanted for its own sake.
class thisisnu : public Component {  // NOLINT: the designers' name for it
 public:
  static void Describe(Describer<thisisnu>& d) { d.Doc("An empty component for test scenes."); }
};

}  // namespace rp
