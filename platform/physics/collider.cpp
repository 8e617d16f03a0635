#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "platform/core/engine.h"
#include "platform/core/same_bits.h"
#include "platform/physics/physics_world.h"

namespace rp {

void Collider::OnEnabled() { engine().physics().Add(*this); }
void Collider::OnDisabled() { engine().physics().Remove(*this); }

namespace {

bool SameShape(const Shape& a, const Shape& b) {
  if (a.index() != b.index()) return false;
  return std::visit([&](const auto& shape) { return SameBits(shape, std::get<std::decay_t<decltype(shape)>>(b)); }, a);
}

uint64_t lastShapeStamp = 0;  // shared, so a stamp is never handed out twice

}  // namespace

void Collider::RefreshShape() const {
  const uint64_t version = transform().WorldVersion();
  const ShapeFields fields = Fields();
  if (version == seenVersion_ && fields == seenFields_) return;
  seenVersion_ = version;
  seenFields_ = fields;
  const Shape shape = WorldShape();
  // An object turned about its sphere's centre, or marked moved when nothing changed, keeps its shape.
  if (shapeStamp_ != 0 && SameShape(shape, shape_)) return;
  shape_ = shape;
  ready_ = MakeReady(shape_);
  bounds_ = BoundsOf(ready_);
  shapeStamp_ = ++lastShapeStamp;
}

bool Collider::MovedSinceLastStep() const {
  RefreshShape();
  const bool moved = shapeStamp_ != steppedStamp_;
  steppedStamp_ = shapeStamp_;
  return moved;
}

const Shape& Collider::CachedShape() const {
  RefreshShape();
  return shape_;
}

const Aabb& Collider::CachedBounds() const {
  RefreshShape();
  return bounds_;
}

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
