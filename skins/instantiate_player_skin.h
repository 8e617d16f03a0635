#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Places the selected skin's model on the ball: before the ball's first frame, and again whenever
// the selection changes and someone asks for it.
class InstantiatePlayerSkin : public Component {
 public:
  std::vector<TemplateRef> SkinsPool;
  ObjectRef CurrentSkin;
  glm::vec3 offset{0.005f, 0.51f, 0.0f};

  void OnFirstFrame() override;

  void UpdateSkin();

  static void Describe(Describer<InstantiatePlayerSkin>& d);
};

}  // namespace rp
