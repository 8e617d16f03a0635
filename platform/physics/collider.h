#pragma once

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

  template <class Derived>
  static void DescribeCommon(Describer<Derived>& d) {
    d.Field("isTrigger", &Collider::isTrigger, "reports trigger entered and left instead of contacts")
        .Field("center", &Collider::center, "centre in the object's local space");
  }

  void OnEnabled() override;
  void OnDisabled() override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Shape WorldShape() const override;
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
  static void Describe(Describer<BoxCollider>& d) {
    d.Doc("Box volume for overlap tests, turned with the object.");
    DescribeCommon(d);
    d.Field("size", &BoxCollider::size, "full size along each local axis");
  }
};

}  // namespace rp
