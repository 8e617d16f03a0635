#pragma once

#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Holds one material per skin for an obstacle and the obstacle's renderer; it applies neither, so
// obstacles keep their own look whatever skin the ball wears.
class ObstacleColorSkin : public Component {
 public:
  std::vector<MaterialRef> materials;
  Ref<MeshRenderer> rend;

  void OnCreated() override;

  static void Describe(Describer<ObstacleColorSkin>& d) {
    d.Doc("Per-skin materials for an obstacle, with its renderer; neither is applied.")
        .Field("materials", &ObstacleColorSkin::materials, "one material per skin, by skin index")
        .Field("rend", &ObstacleColorSkin::rend, "the renderer on this object (looked up when created)");
  }
};

}  // namespace rp
