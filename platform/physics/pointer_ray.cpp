/*
 * Tests a ray against a sphere or an oriented box, and uses that to tell whether the pointer is
 * over an object. PointerOver casts from the camera through the pointer and asks RayHit about the
 * object's own colliders one by one; other objects in front are not considered.
 */
#include "platform/physics/pointer_ray.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace rp {
namespace {

// Solves a*t*t + 2*b*t + c = 0 for the nearer root. From 5 units off a unit sphere, with a
// direction of length 2 towards it: a=4, b=-10, c=24, discriminant 4, so t=2.
std::optional<float> RaySphere(const Sphere& sphere, glm::vec3 origin, glm::vec3 direction) {
  const glm::vec3 offset = origin - sphere.center;
  const float a = glm::dot(direction, direction);
  const float b = glm::dot(offset, direction);
  const float c = glm::dot(offset, offset) - sphere.radius * sphere.radius;
  if (c <= 0.0f) return 0.0f;
  const float discriminant = b * b - a * c;
  // With the origin outside, b > 0 means the ray points away; a zero direction must leave before
  // the division.
  if (a <= 0.0f || discriminant < 0.0f || b > 0.0f) return std::nullopt;
  return (-b - std::sqrt(discriminant)) / a;
}

// Slabs in the box's own frame, where it is axis-aligned.
std::optional<float> RayBox(const Box& box, glm::vec3 origin, glm::vec3 direction) {
  const glm::quat toLocal = glm::inverse(glm::normalize(box.rotation));
  const glm::vec3 from = toLocal * (origin - box.center), along = toLocal * direction;
  const glm::vec3 half = glm::abs(box.halfExtents);
  // Starting at 0 gives 0 for an origin inside and makes a box behind the origin a miss, since
  // leave falls below enter.
  float enter = 0.0f, leave = INFINITY;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(along[axis]) < 1e-12f) {
      if (std::abs(from[axis]) > half[axis]) return std::nullopt;
      continue;
    }
    float t0 = (-half[axis] - from[axis]) / along[axis], t1 = (half[axis] - from[axis]) / along[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return std::nullopt;
  }
  return enter;
}

}  // namespace

std::optional<float> RayHit(const Shape& shape, glm::vec3 origin, glm::vec3 direction) {
  if (const auto* sphere = std::get_if<Sphere>(&shape)) return RaySphere(*sphere, origin, direction);
  return RayBox(std::get<Box>(shape), origin, direction);
}

bool PointerOver(Engine& engine, const SceneObject& object) {
  const Camera* camera = Camera::Main(engine);
  if (!camera || !object.activeInHierarchy()) return false;
  const glm::vec2 pointer = engine.input().PointerPosition();
  const glm::vec3 origin = camera->transform().position();
  const glm::vec3 direction = camera->ScreenToWorldPoint({pointer.x, pointer.y, 1.0f}) - origin;
  for (const auto& component : object.components()) {
    const auto* collider = dynamic_cast<const Collider*>(component.get());
    if (collider && collider->IsActiveAndEnabled() && RayHit(collider->WorldShape(), origin, direction)) return true;
  }
  return false;
}

}  // namespace rp
