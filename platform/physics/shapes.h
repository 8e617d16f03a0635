#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <variant>

namespace rp {

// World-space axis-aligned box.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

struct Sphere {
  glm::vec3 center{0.0f};
  float radius = 0.0f;
};

// Oriented box: halfExtents are measured along the box's own axes, which `rotation` turns into
// the world.
struct Box {
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

using Shape = std::variant<Sphere, Box>;

// A shape made ready for many overlap tests: a box's axes are worked out once, not once a pair.
struct ReadyShape {
  bool isBox = false;
  glm::vec3 center{0.0f};
  float radius = 0.0f;   // a sphere's
  glm::vec3 half{0.0f};  // a box's, non-negative
  glm::mat3 axes{1.0f};  // a box's unit axes in world space (columns)
  float reach = 0.0f;    // a box's: the radius of the sphere through its corners
};
ReadyShape MakeReady(const Shape& shape);
ReadyShape MakeReady(const Sphere& sphere);
ReadyShape MakeReady(const Box& box);
// The ready box and its bounds in one pass, written in place: what MakeReady and BoundsOf give.
void MakeReady(const Box& box, ReadyShape& ready, Aabb& bounds);

// Negative radii and extents count as their absolute value, and a rotation that is not unit
// length is normalised first (a zero one means no rotation), so sloppy authoring data still
// gives sensible answers.
Aabb BoundsOf(const Shape& shape);
Aabb BoundsOf(const ReadyShape& shape);  // the same box, without working out the axes again

// Touching counts as overlapping. Box-box also reports overlap for boxes a float rounding
// apart, so resting contacts do not flicker.
bool Overlaps(const Shape& a, const Shape& b);
bool Overlaps(const ReadyShape& a, const ReadyShape& b);

// Two boxes by the separating-axis test alone, without the early answers Overlaps gives first;
// the reference those are checked against.
bool BoxesMeetOnEveryAxis(const ReadyShape& a, const ReadyShape& b);

// Inline and without short-circuits, because the broad phase runs it for every candidate pair
// and the outcome is close to a coin flip, which branches predict badly.
inline bool Overlaps(const Aabb& a, const Aabb& b) {
  return (a.min.x <= b.max.x) & (b.min.x <= a.max.x) & (a.min.y <= b.max.y) & (b.min.y <= a.max.y) &
         (a.min.z <= b.max.z) & (b.min.z <= a.max.z);
}

}  // namespace rp
