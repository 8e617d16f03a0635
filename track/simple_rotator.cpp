#include "track/simple_rotator.h"

#include "platform/core/same_bits.h"

namespace rp {

// The world rotation is made from the parent's and the local one just as the transform makes it,
// so the result is the same to the bit without asking the transform to remake its matrix first.
void SimpleRotator::OnFrame() {
  const float degrees = speed * engine().time().deltaTime();
  if (!SameBits(degrees, stepDegrees_)) {
    stepDegrees_ = degrees;
    step_ = QuatProduct(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
  }
  Transform& t = transform();
  const Transform* parent = t.parent();
  if (!parent) {
    t.SetLocalRotation(step_.Normalized(t.localRotation()));
    return;
  }
  const glm::quat parentRotation = parent->rotation();
  if (!SameBits(parentRotation, parentRotation_)) {
    parentRotation_ = parentRotation;
    parentInverse_ = glm::inverse(parentRotation);
  }
  t.SetLocalRotation(parentInverse_ * step_.Normalized(parentRotation * t.localRotation()));
}

}  // namespace rp
