#include "track/platform_movement.h"

namespace rp {

void PlatformMovement::OnPhysicsStep() {
  const float step = engine().time().deltaTime();
  Transform& t = transform();
  if (DoesMove) t.SetPosition(t.position() + t.rotation() * (glm::vec3(MoveX, MoveY, MoveZ) * step));
  if (DoesRotate)
    t.SetLocalRotation(
        glm::normalize(t.localRotation() * glm::quat(glm::radians(glm::vec3(RotateX, RotateY, RotateZ) * step))));
}

}  // namespace rp
