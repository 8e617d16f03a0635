#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Places its object once, when the level starts, a frame's worth of the way down from StartPos
// towards EndPos.
class KeyStartingMove : public Component {
 public:
  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(Describer<KeyStartingMove>& d);

 private:
  glm::vec3 StartPos{0.0f};
  glm::vec3 EndPos{0.0f};
};

}  // namespace rp
