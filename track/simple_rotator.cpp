#include "track/simple_rotator.h"

#include "platform/core/same_bits.h"

namespace rp {

void SimpleRotator::OnFrame() {
  const float degrees = speed * engine().time().deltaTime();
  if (!SameBits(degrees, stepDegrees_)) {
    stepDegrees_ = degrees;
    step_ = QuatProduct(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
  }
  Transform& t = transform();
  if (const Transform* parent = t.parent()) return TurnBelow(*parent, t);
  t.SetLocalRotation(step_.Normalized(t.localRotation()));
}

// The world rotation is made from the parent's and the local one just as the transform makes it,
// so the result is the same to the bit without asking the transform to remake its matrix first.
// Kept out of OnFrame, so that turning an object at the top saves and restores no more registers
// than it needs.
[[gnu::noinline]] void SimpleRotator::TurnBelow(const Transform& parent, Transform& t) {
  const glm::quat parentRotation = parent.rotation();
  if (!SameBits(parentRotation, parentRotation_)) {
    parentRotation_ = parentRotation;
    parentInverse_ = glm::inverse(parentRotation);
  }
  t.SetLocalRotation(parentInverse_ * step_.Normalized(parentRotation * t.localRotation()));
}

}  // namespace rp
