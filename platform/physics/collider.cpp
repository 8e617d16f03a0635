#include "platform/physics/collider.h"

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
  if (!(isBox_ ? TakeBox() : TakeSphere())) return;
  shaped_ = true;
  moved_ = true;
}

bool Collider::TakeBox() const {
  const Box box = static_cast<const BoxCollider*>(this)->WorldBox();
  if (shaped_ && SameBits(box, box_)) return false;
  box_ = box;
  MakeReady(box, ready_, bounds_);
  return true;
}

bool Collider::TakeSphere() const {
  const Sphere sphere = static_cast<const SphereCollider*>(this)->WorldSphere();
  if (shaped_ && SameBits(sphere, sphere_)) return false;
  sphere_ = sphere;
  ready_ = MakeReady(sphere);
  bounds_ = BoundsOf(ready_);
  return true;
}

}  // namespace rp
