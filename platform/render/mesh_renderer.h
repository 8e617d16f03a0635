#pragma once

#include <string>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Draws a mesh built in code ("sphere", "box", ...) with a flat colour while enabled.
class MeshRenderer : public Component {
 public:
  std::string mesh = "box";
  Color color;

  static void Describe(Describer<MeshRenderer>& d) {
    d.Doc("Shows a mesh made in code; drawing comes with the front end.")
        .Field("mesh", &MeshRenderer::mesh, "sphere, box, cylinder, coin or plane")
        .Field("color", &MeshRenderer::color);
  }
};

}  // namespace rp
