#pragma once

#include "platform/core/color.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Where an editor draws its wire shapes; the running game draws none.
class DebugShapes {
 public:
  virtual ~DebugShapes() = default;
  virtual void WireSphere(glm::vec3 center, float radius, Color color) = 0;
  virtual void WireCube(glm::vec3 center, glm::vec3 size, Color color) = 0;
};

// A marker that shows a level designer where a pivot is: a wire cube, and a wire sphere when asked.
class Pivot : public Component {
 public:
  float gizmoSize = 1.0f;
  Color gizmoColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
  glm::vec3 cubesize{0.0f};
  float cubeSide = 0.0f;
  bool enableSphere = false;
  bool enableCube = false;

  // The cube is always drawn; enableCube only makes its size come from cubeSide.
  void DrawDebugShapes(DebugShapes& shapes);

  static void Describe(Describer<Pivot>& d) {
    d.Doc("Editor marker: a wire cube and, when enableSphere is set, a wire sphere; nothing in a running game.")
        .Field("gizmoSize", &Pivot::gizmoSize, "radius of the wire sphere")
        .Field("gizmoColor", &Pivot::gizmoColor, "colour of both shapes")
        .Field("cubesize", &Pivot::cubesize, "size of the wire cube")
        .Field("cubeSide", &Pivot::cubeSide, "side of the cube when enableCube is set")
        .Field("enableSphere", &Pivot::enableSphere, "draw the wire sphere")
        .Field("enableCube", &Pivot::enableCube, "take the cube's size from cubeSide");
  }
};

}  // namespace rp
