#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Asks for 60 frames per second before its first frame; the request holds for the rest of the run.
class FrameRate : public Component {
 public:
  void OnFirstFrame() override;

  static void Describe(Describer<FrameRate>& d) {
    d.Doc("Asks the engine for a target frame rate of 60 before its first frame.");
  }
};

}  // namespace rp
