#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace rp {

void Collider::OnEnabled() { engine().physics().Add(*this); }
void Collider::OnDisabled() { engine().physics().Remove(*this); }

Shape SphereCollider::WorldShape() const {
  const glm::vec3 scale = glm::abs(transform().lossyScale());
  const float largest = std::max({scale.x, scale.y, scale.z});
  return Sphere{transform().TransformPoint(center), std::abs(radius) * largest};
}

Shape BoxCollider::WorldShape() const {
  const glm::vec3 scale = glm::abs(transform().lossyScale());
  return Box{transform().TransformPoint(center), glm::abs(size) * scale * 0.5f, transform().rotation()};
}

}  // namespace rp
