#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Lifts its object (a flag) by 2 units when the level starts.
class FlagUpAnimation : public Component {
 public:
  void OnFirstFrame() override;

  static void Describe(Describer<FlagUpAnimation>& d) {
    d.Doc("Raises its object 2 units straight up before its first frame.");
  }
};

}  // namespace rp
