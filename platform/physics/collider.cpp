#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/same_bits.h"
#include "platform/physics/physics_world.h"

namespace rp {

void Collider::OnEnabled() { engine().physics().Add(*this); }
void Collider::OnDisabled() { engine().physics().Remove(*this); }

// An object turned about its sphere's centre, or marked moved when nothing changed, keeps its
// shape, and its pairs keep their answers.
void Collider::Reshape() const {
  seenVersion_ = object().transform().WorldVersion();
  seenCenter_ = center;
  seenExtent_ = Extent();
  if (isBox_) {
    const Box box = static_cast<const BoxCollider*>(this)->WorldBox();
    if (shaped_ && SameBits(box, box_)) return;
    box_ = box;
    ready_ = MakeReady(box);
  } else {
    const Sphere sphere = static_cast<const SphereCollider*>(this)->WorldSphere();
    if (shaped_ && SameBits(sphere, sphere_)) return;
    sphere_ = sphere;
    ready_ = MakeReady(sphere);
  }
  bounds_ = BoundsOf(ready_);
  shaped_ = true;
  moved_ = true;
}

Sphere SphereCollider::WorldSphere() const {
  const Transform& t = object().transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  const float largest = std::max({scale.x, scale.y, scale.z});
  return {t.TransformPoint(center), std::abs(radius) * largest};
}

Box BoxCollider::WorldBox() const {
  const Transform& t = object().transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  return {t.TransformPoint(center), glm::abs(size) * scale * 0.5f, t.rotation()};
}

}  // namespace rp
