#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/physics/shapes.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A volume that takes part in overlap tests while it is enabled on an active object. A pair with
// at least one trigger reports trigger entered and left; a pair of solids reports contact began.
class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0.0f};  // in the object's local space

  virtual Shape WorldShape() const = 0;
  // The world shape and its bounds, made again only when the object moved or a field changed.
  const Shape& CachedShape() const;
  const Aabb& CachedBounds() const;

  template <class Derived>
  static void DescribeCommon(Describer<Derived>& d) {
    d.Field("isTrigger", &Collider::isTrigger, "reports trigger entered and left instead of contacts")
        .Field("center", &Collider::center, "centre in the object's local space");
  }

  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  using ShapeFields = std::array<float, 6>;
  virtual ShapeFields Fields() const = 0;

 private:
  friend class PhysicsWorld;
  void RefreshShape() const;
  // True when the shape changed since the last call (or the collider was added since).
  bool MovedSinceLastStep() const;
  const ReadyShape& readyShape() const { return ready_; }
  const Aabb& bounds() const { return bounds_; }

  mutable uint64_t seenVersion_ = 0;
  mutable uint64_t shapeStamp_ = 0;    // changes each time the shape comes out different
  mutable uint64_t steppedStamp_ = 0;  // the stamp the last physics step saw; 0 once added
  mutable ShapeFields seenFields_{};
  mutable Shape shape_;
  mutable ReadyShape ready_;
  mutable Aabb bounds_;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Shape WorldShape() const override;
  ShapeFields Fields() const override { return {center.x, center.y, center.z, radius, 0.0f, 0.0f}; }
  static void Describe(Describer<SphereCollider>& d) {
    d.Doc("Sphere volume for overlap tests; scaled by the largest axis of the object's scale.");
    DescribeCommon(d);
    d.Field("radius", &SphereCollider::radius);
  }
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
  Shape WorldShape() const override;
  ShapeFields Fields() const override { return {center.x, center.y, center.z, size.x, size.y, size.z}; }
  static void Describe(Describer<BoxCollider>& d) {
    d.Doc("Box volume for overlap tests, turned with the object.");
    DescribeCommon(d);
    d.Field("size", &BoxCollider::size, "full size along each local axis");
  }
};

}  // namespace rp
