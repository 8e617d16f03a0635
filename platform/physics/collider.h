#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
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

  template <class Derived>
  static void DescribeCommon(Describer<Derived>& d) {
    d.Field("isTrigger", &Collider::isTrigger, "reports trigger entered and left instead of contacts")
        .Field("center", &Collider::center, "centre in the object's local space");
  }

  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  explicit Collider(bool isBox) : isBox_(isBox) {}

 private:
  friend class PhysicsWorld;
  // True when the shape changed since the last call, or the physics world took the collider in
  // since. The fields are public and may be written at any time, so every call looks at them;
  // for a collider that stayed put that is a few compares, without a call.
  bool MovedSinceLastStep() const {
    if (ShapeMayHaveChanged()) Reshape();
    const bool moved = moved_;
    moved_ = false;
    return moved;
  }
  bool ShapeMayHaveChanged() const {
    return object().transform().WorldVersion() != seenVersion_ || center != seenCenter_ || Extent() != seenExtent_;
  }
  // The field that sizes the volume: a box's size, a sphere's radius (in x).
  glm::vec3 Extent() const;
  void Reshape() const;
  bool TakeBox() const;                   // false when the world box is the one kept
  bool TakeSphere() const;                // the same for a sphere
  void TakeIn() const { moved_ = true; }  // its pairs were forgotten, or never known: test them all
  const ReadyShape& readyShape() const { return ready_; }
  const Aabb& bounds() const { return bounds_; }

  const bool isBox_;
  mutable bool shaped_ = false;  // the kept shape has been made at least once
  mutable bool moved_ = false;
  mutable uint64_t seenVersion_ = 0;
  mutable glm::vec3 seenCenter_{0.0f};
  mutable glm::vec3 seenExtent_{0.0f};
  // The world shape the ready one was made from, to tell a move that changes nothing.
  mutable Sphere sphere_;
  mutable Box box_;
  mutable ReadyShape ready_;
  mutable Aabb bounds_;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  SphereCollider() : Collider(false) {}
  Shape WorldShape() const override { return WorldSphere(); }
  Sphere WorldSphere() const;
  static void Describe(Describer<SphereCollider>& d) {
    d.Doc("Sphere volume for overlap tests; scaled by the largest axis of the object's scale.");
    DescribeCommon(d);
    d.Field("radius", &SphereCollider::radius);
  }
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
  BoxCollider() : Collider(true) {}
  Shape WorldShape() const override { return WorldBox(); }
  Box WorldBox() const;
  static void Describe(Describer<BoxCollider>& d) {
    d.Doc("Box volume for overlap tests, turned with the object.");
    DescribeCommon(d);
    d.Field("size", &BoxCollider::size, "full size along each local axis");
  }
};

// Inline, as the physics step makes them for every collider that moved.
inline Sphere SphereCollider::WorldSphere() const {
  const Transform& t = object().transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  const float largest = std::max({scale.x, scale.y, scale.z});
  return {t.TransformPoint(center), std::abs(radius) * largest};
}

inline Box BoxCollider::WorldBox() const {
  const Transform& t = object().transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  return {t.TransformPoint(center), glm::abs(size) * scale * 0.5f, t.rotation()};
}

inline glm::vec3 Collider::Extent() const {
  if (isBox_) return static_cast<const BoxCollider*>(this)->size;
  return {static_cast<const SphereCollider*>(this)->radius, 0.0f, 0.0f};
}

}  // namespace rp
