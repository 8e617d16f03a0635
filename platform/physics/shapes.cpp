#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace rp {
namespace {

// Added to every |cos| between box axes. It keeps the cross-product axes of (nearly) parallel
// edges from separating on rounding noise alone, where the true axis is of zero length.
constexpr float kAxisSlack = 1e-5f;

// A box's corner sphere grown past what the slack and rounding add to its reach along any unit
// axis, so that a grown sphere clear of a face slab of the other box means the full test
// separates on that face axis too.
constexpr float kReachGrowth = 1.0f + 1e-4f;

// How far an offset measured straight along B's axes may differ from the full test's figure,
// which goes through A's axes, per unit of offset (the axes are unit and square to about 1e-6).
constexpr float kFrameDrift = 1e-5f;
// The sum of an offset's three parts along unit axes is at most sqrt(3) times its length; a
// little more covers the axes' rounding.
constexpr float kSumPerLength = 1.74f;

// A's centre inside B settles an overlap when it lies a little inside every face of B and B's two
// thinnest sides are long beside the offset and the corner spheres: then the slack alone outweighs
// the rounding on an axis of (nearly) parallel edges, whose true margin is close to nothing.
constexpr float kDepthPerSize = 1e-4f;
constexpr float kSidesPerOffset = 0.5f;
constexpr float kSidesPerReach = 0.2f;

// A box as centre, non-negative half extents and its three unit axes in world space (columns).
using Frame = ReadyShape;

// Without a branch, unlike glm::abs. It differs from glm only in the sign of a zero or a NaN, which
// no comparison here can tell.
glm::vec3 Abs(glm::vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

// Each of the three without a short cut, so the answer costs no branch of its own.
bool AllAtMost(glm::vec3 v, glm::vec3 limit) { return (v.x <= limit.x) & (v.y <= limit.y) & (v.z <= limit.z); }
bool AnyAbove(glm::vec3 v, glm::vec3 limit) { return (v.x > limit.x) | (v.y > limit.y) | (v.z > limit.z); }

// Written in place: the physics step makes one for every box that moved, into the one it keeps.
void FillFrame(const Box& box, Frame& f) {
  const glm::vec3 half = Abs(box.halfExtents);
  f.isBox = true;
  f.center = box.center;
  f.radius = 0.0f;
  f.half = half;
  f.axes = glm::mat3_cast(glm::normalize(box.rotation));
  f.reach = glm::length(half);
}

Frame FrameOf(const Box& box) {
  Frame f;
  FillFrame(box, f);
  return f;
}

Aabb SphereBounds(const Sphere& sphere) {
  const glm::vec3 r(std::abs(sphere.radius));
  return {sphere.center - r, sphere.center + r};
}

Aabb FrameBounds(const Frame& f) {
  const glm::vec3 reach = Abs(f.axes[0]) * f.half.x + Abs(f.axes[1]) * f.half.y + Abs(f.axes[2]) * f.half.z;
  return {f.center - reach, f.center + reach};
}

bool SphereSphere(const Sphere& a, const Sphere& b) {
  const glm::vec3 d = b.center - a.center;
  const float reach = std::abs(a.radius) + std::abs(b.radius);
  return glm::dot(d, d) <= reach * reach;
}

// Closest point of the box to the centre, found in the box's own frame. The axes are
// orthonormal, so distances there equal world distances.
bool SphereBox(glm::vec3 center, float radius, const Frame& f) {
  const glm::vec3 local = glm::transpose(f.axes) * (center - f.center);
  const glm::vec3 gap = local - glm::clamp(local, -f.half, f.half);
  const float r = std::abs(radius);
  return glm::dot(gap, gap) <= r * r;
}

// Everything the separating-axis test needs, expressed in A's frame: R[i][j] = a_i . b_j.
struct Relative {
  float r[3][3];
  float absR[3][3];
  float t[3];
};

Relative RelativeOf(const Frame& a, const Frame& b, glm::vec3 t) {
  Relative rel{};
  for (int i = 0; i < 3; ++i) {
    rel.t[i] = t[i];
    for (int j = 0; j < 3; ++j) {
      rel.r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      rel.absR[i][j] = std::abs(rel.r[i][j]) + kAxisSlack;
    }
  }
  return rel;
}

bool FaceAxesSeparate(const Frame& a, const Frame& b, const Relative& rel) {
  for (int i = 0; i < 3; ++i) {
    const float rb = b.half.x * rel.absR[i][0] + b.half.y * rel.absR[i][1] + b.half.z * rel.absR[i][2];
    if (std::abs(rel.t[i]) > a.half[i] + rb) return true;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = a.half.x * rel.absR[0][j] + a.half.y * rel.absR[1][j] + a.half.z * rel.absR[2][j];
    const float dist = rel.t[0] * rel.r[0][j] + rel.t[1] * rel.r[1][j] + rel.t[2] * rel.r[2][j];
    if (std::abs(dist) > ra + b.half[j]) return true;
  }
  return false;
}

// The nine axes a_i x b_j, projected without normalising: both sides scale by the same length.
bool EdgeAxesSeparate(const Frame& a, const Frame& b, const Relative& rel) {
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = a.half[i1] * rel.absR[i2][j] + a.half[i2] * rel.absR[i1][j];
      const float rb = b.half[j1] * rel.absR[i][j2] + b.half[j2] * rel.absR[i][j1];
      const float dist = rel.t[i2] * rel.r[i1][j] - rel.t[i1] * rel.r[i2][j];
      if (std::abs(dist) > ra + rb) return true;
    }
  }
  return false;
}

bool SeparatingAxes(const Frame& a, const Frame& b, glm::vec3 t) {
  const Relative rel = RelativeOf(a, b, t);
  return !FaceAxesSeparate(a, b, rel) && !EdgeAxesSeparate(a, b, rel);
}

glm::vec3 OffsetAlong(const glm::mat3& axes, glm::vec3 offset) {
  return {glm::dot(offset, axes[0]), glm::dot(offset, axes[1]), glm::dot(offset, axes[2])};
}

bool DeepInside(glm::vec3 across, float distance, const Frame& a, const Frame& b) {
  const float reaches = a.reach + b.reach;
  const float twoThinnest = b.half.x + b.half.y + b.half.z - std::max({b.half.x, b.half.y, b.half.z});
  return AllAtMost(across + kDepthPerSize * (distance + reaches), b.half) &&
         twoThinnest >= kSidesPerOffset * distance + kSidesPerReach * reaches;
}

// The same two settlers of B's frame as in BoxBox, tried first where B is the larger box (an arm
// against a long trigger zone mostly lies well inside or well outside it). The slab test allows
// the most drift BoxBox could allow for this offset, so it only separates where BoxBox would.
enum class Settled { No, Apart, Meeting };
Settled SettleInLarger(const Frame& a, const Frame& b, glm::vec3 offset) {
  const glm::vec3 across = Abs(OffsetAlong(b.axes, offset));
  const float distance = glm::length(offset);
  if (AnyAbove(across, (b.half + a.reach) * kReachGrowth + kFrameDrift * kSumPerLength * distance)) {
    return Settled::Apart;
  }
  return DeepInside(across, distance, a, b) ? Settled::Meeting : Settled::No;
}

// Most pairs lie well inside or well outside each other, and these settle them before the
// full test, each giving the answer the full test would: B's centre inside A is a point of both
// (the full test's figures are then bounded by A's, term by term), and so is A's centre well
// inside B; B's grown sphere clear of one of A's face slabs, or A's of one of B's, is a face axis
// that separates.
bool BoxBox(const Frame& a, const Frame& b) {
  const glm::vec3 offset = b.center - a.center;
  if (b.reach > a.reach) {
    const Settled settled = SettleInLarger(a, b, offset);
    if (settled != Settled::No) return settled == Settled::Meeting;
  }
  const glm::vec3 t = OffsetAlong(a.axes, offset);
  const glm::vec3 along = Abs(t);
  if (AllAtMost(along, a.half)) return true;
  if (AnyAbove(along, a.half + b.reach * kReachGrowth)) return false;
  const glm::vec3 u = OffsetAlong(b.axes, offset);
  const float drift = kFrameDrift * (along.x + along.y + along.z);
  const glm::vec3 across = Abs(u);
  if (AnyAbove(across, (b.half + a.reach) * kReachGrowth + drift)) return false;
  if (DeepInside(across, glm::length(offset), a, b)) return true;
  return SeparatingAxes(a, b, t);
}

struct BoundsVisitor {
  Aabb operator()(const Sphere& s) const { return SphereBounds(s); }
  Aabb operator()(const Box& b) const { return FrameBounds(FrameOf(b)); }
};

}  // namespace

Aabb BoundsOf(const Shape& shape) { return std::visit(BoundsVisitor{}, shape); }

Aabb BoundsOf(const ReadyShape& shape) {
  return shape.isBox ? FrameBounds(shape) : SphereBounds({shape.center, shape.radius});
}

ReadyShape MakeReady(const Sphere& sphere) {
  return {false, sphere.center, sphere.radius, glm::vec3(0.0f), glm::mat3(1.0f), 0.0f};
}

ReadyShape MakeReady(const Box& box) { return FrameOf(box); }

void MakeReady(const Box& box, ReadyShape& ready, Aabb& bounds) {
  FillFrame(box, ready);
  bounds = FrameBounds(ready);
}

ReadyShape MakeReady(const Shape& shape) {
  return std::visit([](const auto& s) { return MakeReady(s); }, shape);
}

bool Overlaps(const Shape& a, const Shape& b) { return Overlaps(MakeReady(a), MakeReady(b)); }

bool BoxesMeetOnEveryAxis(const ReadyShape& a, const ReadyShape& b) {
  return SeparatingAxes(a, b, OffsetAlong(a.axes, b.center - a.center));
}

bool Overlaps(const ReadyShape& a, const ReadyShape& b) {
  if (!a.isBox && !b.isBox) return SphereSphere({a.center, a.radius}, {b.center, b.radius});
  if (!a.isBox) return SphereBox(a.center, a.radius, b);
  if (!b.isBox) return SphereBox(b.center, b.radius, a);
  return BoxBox(a, b);
}

}  // namespace rp
