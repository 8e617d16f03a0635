#include "track/platform_movement.h"

#include <cstring>

namespace rp {

// A top-level object's world rotation is its local one; asking the transform for it would remake
// its matrix first, only to be changed again below.
void PlatformMovement::OnPhysicsStep() {
  const float step = engine().time().deltaTime();
  Transform& t = transform();
  if (DoesMove) t.SetPosition(t.position() + t.rotation() * (glm::vec3(MoveX, MoveY, MoveZ) * step));
  if (!DoesRotate) return;
  const glm::vec3 degrees = glm::vec3(RotateX, RotateY, RotateZ) * step;
  if (std::memcmp(&degrees, &stepDegrees_, sizeof degrees) != 0) {
    stepDegrees_ = degrees;
    step_ = glm::quat(glm::radians(degrees));
  }
  t.SetLocalRotation(glm::normalize(t.localRotation() * step_));
}

}  // namespace rp
