#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Moves and turns its object every physics step, open-ended, in the object's own axes. The step
// length is read inside the step, so the motion follows game time also when slow motion shortens it.
class PlatformMovement : public Component {
 public:
  bool DoesMove = false;
  float MoveX = 0.0f, MoveY = 0.0f, MoveZ = 0.0f;
  bool DoesRotate = false;
  float RotateX = 0.0f, RotateY = 0.0f, RotateZ = 0.0f;

  void OnPhysicsStep() override;

  static void Describe(Describer<PlatformMovement>& d) {
    d.Doc(
         "Every physics step: translates by (MoveX, MoveY, MoveZ) times the step length in its own axes, then "
         "rotates by (RotateX, RotateY, RotateZ) times the step length, in degrees about its own axes.")
        .Field("DoesMove", &PlatformMovement::DoesMove, "whether the object translates")
        .Field("MoveX", &PlatformMovement::MoveX, "units per second along its own x axis")
        .Field("MoveY", &PlatformMovement::MoveY, "units per second along its own y axis")
        .Field("MoveZ", &PlatformMovement::MoveZ, "units per second along its own z axis")
        .Field("DoesRotate", &PlatformMovement::DoesRotate, "whether the object turns")
        .Field("RotateX", &PlatformMovement::RotateX, "degrees per second about its own x axis")
        .Field("RotateY", &PlatformMovement::RotateY, "degrees per second about its own y axis")
        .Field("RotateZ", &PlatformMovement::RotateZ, "degrees per second about its own z axis");
  }

 private:
  // The turn of one step, made again only when the rates or the step length change, so the sines
  // and cosines of the angles are not taken every step.
  glm::vec3 stepDegrees_{0.0f};
  glm::quat step_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace rp
