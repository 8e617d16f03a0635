/*
 * Moves, then turns an object by its rates times the step length, so each shift follows the
 * rotation from before that step's turn.
 */
#include "track/platform_movement.h"

#include "platform/core/quat_product.h"
#include "platform/core/same_bits.h"

namespace rp {

void PlatformMovement::OnPhysicsStep() {
  const float step = engine().time().deltaTime();
  Transform& t = transform();
  if (DoesMove) t.SetPosition(t.position() + t.rotation() * (glm::vec3(MoveX, MoveY, MoveZ) * step));
  if (!DoesRotate) return;
  const glm::vec3 degrees = glm::vec3(RotateX, RotateY, RotateZ) * step;
  // Zero degrees start out paired with the identity turn, so the kept turn is valid before the
  // first step.
  if (!SameBits(degrees, stepDegrees_)) {
    stepDegrees_ = degrees;
    step_ = glm::quat(glm::radians(degrees));
  }
  t.SetLocalRotation(QuatProduct(t.localRotation()).Normalized(step_));
}

}  // namespace rp
