/*
 * Checks the overlap and bounds functions in two ways: with hand-worked tables of shape pairs, and
 * with random boxes judged by slower code written here. Table rows run through ExpectCases in both
 * argument orders, and the box table again straight on BoxesMeetOnEveryAxis. Corners feeds both
 * the bounds check and the edge reference, and a further test holds Overlaps to the full axis test
 * at distances where a shortcut could slip. Random seeds are fixed, so a trial number in a failure
 * points to the same shapes again.
 */
#include "platform/physics/shapes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/random.h"

namespace rp {
namespace {

glm::quat Turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

const glm::vec3 kX(1, 0, 0);
const glm::vec3 kY(0, 1, 0);
const glm::vec3 kZ(0, 0, 1);
const float kRoot2 = std::sqrt(2.0f);

struct OverlapCase {
  std::string name;
  Shape a;
  Shape b;
  bool overlaps;
};

std::vector<OverlapCase> SphereSphereCases() {
  // Touching counts as overlapping: radii 1 and 2 meet at distance 3 but not at 3.001. In the
  // diagonal row the centres are 1.2 * sqrt(3) = 2.08 apart, beyond the summed radii of 2, though
  // 1.2 on each axis lets the bounds overlap. A radius of -1 counts as 1.
  return {
      {"apart", Sphere{{0, 0, 0}, 1}, Sphere{{2.5f, 0, 0}, 1}, false},
      {"overlapping", Sphere{{0, 0, 0}, 1}, Sphere{{1.5f, 0, 0}, 1}, true},
      {"touching", Sphere{{0, 0, 0}, 1}, Sphere{{0, 3, 0}, 2}, true},
      {"just apart", Sphere{{0, 0, 0}, 1}, Sphere{{0, 3.001f, 0}, 2}, false},
      {"diagonal, bounds overlap", Sphere{{0, 0, 0}, 1}, Sphere{{1.2f, 1.2f, 1.2f}, 1}, false},
      {"one inside the other", Sphere{{0, 0, 0}, 5}, Sphere{{1, 1, 1}, 0.5f}, true},
      {"points at the same spot", Sphere{{1, 2, 3}, 0}, Sphere{{1, 2, 3}, 0}, true},
      {"points apart", Sphere{{1, 2, 3}, 0}, Sphere{{1, 2, 3.001f}, 0}, false},
      {"negative radius", Sphere{{0, 0, 0}, -1}, Sphere{{1.5f, 0, 0}, 1}, true},
  };
}

std::vector<OverlapCase> SphereBoxCases() {
  const glm::vec3 unit(1.0f);
  // The corner (1, 1, 1) is 0.87 from (1.5, 1.5, 1.5), so radius 0.8 misses and 0.9 reaches. A 45
  // degree turn moves an edge out to x = 1.41, past a sphere at 1.3 that the unturned face leaves
  // 0.3 away. It also turns a face towards (1.2, 1.2, 0), which lies 1.70 out and so 0.70 from
  // that face, too far for radius 0.3.
  return {
      {"near a face", Sphere{{1.9f, 0, 0}, 1}, Box{{0, 0, 0}, unit}, true},
      {"touching a face", Sphere{{2, 0, 0}, 1}, Box{{0, 0, 0}, unit}, true},
      {"past a face", Sphere{{2.01f, 0, 0}, 1}, Box{{0, 0, 0}, unit}, false},
      {"off a corner, bounds overlap", Sphere{{1.5f, 1.5f, 1.5f}, 0.8f}, Box{{0, 0, 0}, unit}, false},
      {"reaching a corner", Sphere{{1.5f, 1.5f, 1.5f}, 0.9f}, Box{{0, 0, 0}, unit}, true},
      {"centre inside", Sphere{{0.2f, -0.3f, 0.1f}, 0.01f}, Box{{0, 0, 0}, {1, 2, 3}}, true},
      {"box inside sphere", Sphere{{0, 0, 0}, 10}, Box{{1, 1, 1}, glm::vec3(0.5f)}, true},
      {"turned corner reaches", Sphere{{1.3f, 0, 0}, 0.05f}, Box{{0, 0, 0}, unit, Turn(45, kZ)}, true},
      {"unturned misses", Sphere{{1.3f, 0, 0}, 0.05f}, Box{{0, 0, 0}, unit}, false},
      {"turned face away", Sphere{{1.2f, 1.2f, 0}, 0.3f}, Box{{0, 0, 0}, unit, Turn(45, kZ)}, false},
      {"offset turned box", Sphere{{10, 0, 1.3f}, 0.05f}, Box{{10, 0, 0}, unit, Turn(45, kX)}, true},
      {"zero-size box inside", Sphere{{0, 0, 0}, 1}, Box{{0.5f, 0, 0}, glm::vec3(0)}, true},
      {"zero radius on the surface", Sphere{{1, 0.5f, 0}, 0}, Box{{0, 0, 0}, unit}, true},
      {"negative extents", Sphere{{1.9f, 0, 0}, 0.5f}, Box{{0, 0, 0}, {-1.5f, -1, -1}}, true},
      {"rotation not unit length", Sphere{{1.3f, 0, 0}, 0.05f}, Box{{0, 0, 0}, unit, Turn(45, kZ) * 3.0f}, true},
  };
}

std::vector<OverlapCase> BoxBoxCases() {
  const glm::vec3 unit(1.0f);
  const glm::quat diamond = Turn(45, kZ);
  const glm::quat tilt = Turn(37, {1, 1, 0});
  // The diamonds face each other along the diagonal, where their half extents add up to 2: centres
  // at (1.5, 1.5) are 2.12 apart, at (1.4, 1.4) 1.98. In the crossed-edge rows an edge along x
  // meets one along z, both 1.41 from their centres. With a gap of 0.1 no face normal parts these
  // boxes, but the cross product of the two edges, the y axis, does.
  return {
      {"apart", Box{{0, 0, 0}, unit}, Box{{2.5f, 0, 0}, unit}, false},
      {"overlapping", Box{{0, 0, 0}, unit}, Box{{1.5f, 0.5f, -0.5f}, unit}, true},
      {"touching faces", Box{{0, 0, 0}, unit}, Box{{0, 0, 3}, {1, 1, 2}}, true},
      {"touching edges", Box{{0, 0, 0}, unit}, Box{{2, 2, 0}, unit}, true},
      {"touching corners", Box{{0, 0, 0}, unit}, Box{{2, 2, 2}, unit}, true},
      {"just apart at corners", Box{{0, 0, 0}, unit}, Box{{2, 2, 2.001f}, unit}, false},
      {"turned box inside", Box{{0, 0, 0}, glm::vec3(5)}, Box{{1, 1, 1}, glm::vec3(0.5f), Turn(30, {1, 2, 3})}, true},
      {"diamonds, bounds overlap", Box{{0, 0, 0}, unit, diamond}, Box{{1.5f, 1.5f, 0}, unit, diamond}, false},
      {"diamonds nudged together", Box{{0, 0, 0}, unit, diamond}, Box{{1.4f, 1.4f, 0}, unit, diamond}, true},
      {"crossed edges apart", Box{{0, 0, 0}, unit, Turn(45, kX)}, Box{{0, 2 * kRoot2 + 0.1f, 0}, unit, Turn(45, kZ)},
       false},
      {"crossed edges touching", Box{{0, 0, 0}, unit, Turn(45, kX)}, Box{{0, 2 * kRoot2, 0}, unit, Turn(45, kZ)}, true},
      {"crossed edges overlapping", Box{{0, 0, 0}, unit, Turn(45, kX)},
       Box{{0, 2 * kRoot2 - 0.05f, 0}, unit, Turn(45, kZ)}, true},
      {"same tilt, apart", Box{{3, 1, 2}, unit, tilt},
       Box{glm::vec3(3, 1, 2) + tilt * glm::vec3(2.01f, 0, 0), unit, tilt}, false},
      {"same tilt, overlapping", Box{{3, 1, 2}, unit, tilt},
       Box{glm::vec3(3, 1, 2) + tilt * glm::vec3(1.99f, 0.3f, -0.4f), unit, tilt}, true},
      {"flat box resting on top", Box{{0, 0, 0}, unit}, Box{{0.5f, 1, 0}, {1, 0, 1}}, true},
      {"flat box just above", Box{{0, 0, 0}, unit}, Box{{0.5f, 1.01f, 0}, {1, 0, 1}}, false},
      {"points at the same spot", Box{{1, 1, 1}, glm::vec3(0)}, Box{{1, 1, 1}, glm::vec3(0), tilt}, true},
      {"negative extents", Box{{0, 0, 0}, -unit}, Box{{1.5f, 0, 0}, -unit}, true},
  };
}

void ExpectCases(const std::vector<OverlapCase>& cases) {
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps) << "swapped";
  }
}

TEST(ShapesOverlap, SphereSphere) { ExpectCases(SphereSphereCases()); }
TEST(ShapesOverlap, SphereBox) { ExpectCases(SphereBoxCases()); }
TEST(ShapesOverlap, BoxBox) { ExpectCases(BoxBoxCases()); }

// Bits 0, 1 and 2 of the index pick the sign along x, y and z, so corner 5 (binary 101) is (+, -,
// +). AnyEdgeHits relies on this numbering: two corners whose indices differ in one bit share an
// edge.
std::array<glm::vec3, 8> Corners(const Box& box) {
  std::array<glm::vec3, 8> corners;
  const glm::quat q = glm::normalize(box.rotation);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 sign(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    corners[i] = box.center + q * (sign * glm::abs(box.halfExtents));
  }
  return corners;
}

glm::quat RandomRotation(Random& rng) {
  glm::vec3 axis(rng.RangeFloat(-1, 1), rng.RangeFloat(-1, 1), rng.RangeFloat(-1, 1));
  // Normalising a zero axis gives NaN, and a very short one has no dependable direction, so z
  // stands in.
  if (glm::length(axis) < 0.1f) axis = kZ;
  return glm::angleAxis(rng.RangeFloat(0, 6.2832f), glm::normalize(axis));
}

glm::vec3 RandomVec(Random& rng, float lo, float hi) {
  return {rng.RangeFloat(lo, hi), rng.RangeFloat(lo, hi), rng.RangeFloat(lo, hi)};
}

TEST(ShapesBounds, SphereUsesRadiusSize) {
  const Aabb bounds = BoundsOf(Sphere{{1, 2, 3}, -0.5f});
  EXPECT_EQ(bounds.min, glm::vec3(0.5f, 1.5f, 2.5f));
  EXPECT_EQ(bounds.max, glm::vec3(1.5f, 2.5f, 3.5f));
}

TEST(ShapesBounds, ZeroSizeBoxIsItsCentre) {
  const Aabb bounds = BoundsOf(Box{{4, 5, 6}, glm::vec3(0), Turn(20, kY)});
  EXPECT_EQ(bounds.min, glm::vec3(4, 5, 6));
  EXPECT_EQ(bounds.max, glm::vec3(4, 5, 6));
}

// The bounds of a turned box must hold all eight corners and touch the outermost on each side.
TEST(ShapesBounds, TurnedBoxIsTight) {
  Random rng(11);
  for (int trial = 0; trial < 500; ++trial) {
    const Box box{RandomVec(rng, -50, 50), RandomVec(rng, -3, 3), RandomRotation(rng)};
    const Aabb bounds = BoundsOf(box);
    glm::vec3 lo(INFINITY);
    glm::vec3 hi(-INFINITY);
    for (const glm::vec3& c : Corners(box)) {
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(bounds.min[axis], lo[axis], 1e-4f) << "trial " << trial;
      EXPECT_NEAR(bounds.max[axis], hi[axis], 1e-4f) << "trial " << trial;
    }
  }
}

// The one pass that makes a box ready and bounds it gives what the two separate calls give, bit
// for bit, sloppy rotations and extents included.
TEST(ShapesBounds, OnePassMatchesMakeReadyAndBoundsOf) {
  Random rng(5);
  for (int trial = 0; trial < 300; ++trial) {
    Box box{RandomVec(rng, -50, 50), RandomVec(rng, -3, 3), RandomRotation(rng)};
    // Trials take turns: a unit rotation as drawn, one scaled by 0.5 to 2, and an all-zero one,
    // which has no length to divide by.
    if (trial % 3 == 1) box.rotation = box.rotation * rng.RangeFloat(0.5f, 2.0f);
    if (trial % 3 == 2) box.rotation = glm::quat(0, 0, 0, 0);
    ReadyShape ready;
    Aabb bounds;
    MakeReady(box, ready, bounds);
    const ReadyShape expected = MakeReady(box);
    const Aabb expectedBounds = BoundsOf(box);
    SCOPED_TRACE("trial " + std::to_string(trial));
    EXPECT_TRUE(ready.isBox);
    // Comparing raw bytes from center to the end needs center to come after the flag and no
    // padding behind it. Bytes also tell -0 from 0 and let identical NaNs match, which == would
    // not.
    constexpr size_t kFields = sizeof(ReadyShape) - offsetof(ReadyShape, center);  // all but the flag
    EXPECT_EQ(std::memcmp(&ready.center, &expected.center, kFields), 0);
    EXPECT_EQ(std::memcmp(&bounds, &expectedBounds, sizeof(Aabb)), 0);
  }
}

// Reference for box-box that shares nothing with the separating-axis test: convex solids meet
// exactly when an edge of one passes through the other (a contained corner is such an edge too).
bool SegmentHitsBox(glm::vec3 from, glm::vec3 to, const Box& box) {
  // In the box's own frame its faces are square to the axes. Points on the segment are p + t * d
  // with t from 0 to 1, and each axis narrows that range to the part between its two faces; the
  // segment hits if something is left. From x = -3 to 3 with half extent 1, p is -3 and d is 6,
  // which leaves t from 0.33 to 0.67.
  const glm::quat toLocal = glm::inverse(glm::normalize(box.rotation));
  const glm::vec3 p = toLocal * (from - box.center);
  const glm::vec3 d = toLocal * (to - box.center) - p;
  const glm::vec3 half = glm::abs(box.halfExtents);
  float enter = 0.0f;
  float leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    // The segment hardly moves along this axis, so dividing by d would tell nothing: it lies
    // between the two faces for its whole length or not at all.
    if (std::abs(d[axis]) < 1e-9f) {
      if (std::abs(p[axis]) > half[axis]) return false;
      continue;
    }
    float t0 = (-half[axis] - p[axis]) / d[axis];
    float t1 = (half[axis] - p[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

bool AnyEdgeHits(const Box& edges, const Box& solid) {
  const std::array<glm::vec3, 8> corners = Corners(edges);
  // Visits the 12 edges once apiece: a corner is joined to the one with a further bit set,
  // starting from the end where that bit is clear.
  for (int i = 0; i < 8; ++i) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      if ((i & bit) == 0 && SegmentHitsBox(corners[i], corners[i | bit], solid)) return true;
    }
  }
  return false;
}

// Both directions are needed: a thin rod through the middle of a large face has edges that enter
// the big box, while the big box's own edges miss the rod.
bool ReferenceBoxesMeet(const Box& a, const Box& b) { return AnyEdgeHits(a, b) || AnyEdgeHits(b, a); }

Box Grown(Box box, float by) {
  // The sign is dropped first, so a negative amount shrinks the box whatever sign the extents had.
  // It must stay below the smallest extent, as 0.01 does with extents of at least 0.1.
  box.halfExtents = glm::abs(box.halfExtents) + by;
  return box;
}

// Half the pairs share a rotation, a quarter turn apart, so parallel edges come up often.
Box RandomPartner(Random& rng, const Box& a) {
  Box b{RandomVec(rng, -2.5f, 2.5f), RandomVec(rng, 0.1f, 1.5f), RandomRotation(rng)};
  // Parallel edges have a cross product of zero, an axis that says nothing, and the overlap test
  // must not take it for a gap.
  if (rng.RangeInt(0, 2) == 0) b.rotation = a.rotation * Turn(90.0f * rng.RangeInt(0, 4), kX);
  return b;
}

TEST(ShapesOverlap, BoxBoxAgreesWithEdgeReference) {
  constexpr float kMargin = 0.01f;
  Random rng(2024);
  int met = 0;
  int apart = 0;
  int apartWithBoundsOverlap = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    const Box a{RandomVec(rng, -0.5f, 0.5f), RandomVec(rng, 0.1f, 1.5f), RandomRotation(rng)};
    const Box b = RandomPartner(rng, a);
    // Near touching, rounding can tip the two methods different ways, so a pair is judged just
    // when 0.01 more or less in the extents leaves the answer alone. Boxes that meet when shrunk
    // surely meet, and boxes apart when grown are surely apart; both cannot hold at once.
    const bool surelyMeet = ReferenceBoxesMeet(Grown(a, -kMargin), Grown(b, -kMargin));
    const bool surelyApart = !ReferenceBoxesMeet(Grown(a, kMargin), Grown(b, kMargin));
    if (!surelyMeet && !surelyApart) continue;
    SCOPED_TRACE("trial " + std::to_string(trial));
    EXPECT_EQ(Overlaps(a, b), surelyMeet);
    EXPECT_EQ(Overlaps(b, a), surelyMeet);
    met += surelyMeet;
    apart += surelyApart;
    apartWithBoundsOverlap += surelyApart && Overlaps(BoundsOf(a), BoundsOf(b));
  }
  EXPECT_GT(met, 2000);
  EXPECT_GT(apart, 2000);
  EXPECT_GT(apartWithBoundsOverlap, 500);
}

TEST(ShapesOverlap, BoxBoxTableHoldsForTheFullTestAlone) {
  for (const OverlapCase& c : BoxBoxCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BoxesMeetOnEveryAxis(MakeReady(c.a), MakeReady(c.b)), c.overlaps);
  }
}

// A turn that points the box's corner diagonal along `direction`, so it reaches as far as it can.
glm::quat CornerTowards(glm::vec3 halfExtents, glm::vec3 direction) {
  // This quaternion constructor gives the shortest turn from one unit vector to another, here from
  // the corner with three plus signs. Neither argument may be zero, since it could not be
  // normalised.
  return glm::quat(glm::normalize(halfExtents), glm::normalize(direction));
}

// Where a box's centre stands from the other's face, in units of the box's corner sphere: on the
// face, a hair inside or outside the sphere's reach and around the grown reach, or anywhere.
float PlaceFactor(Random& rng) {
  constexpr std::array<float, 7> kPlaces = {0.0f,         1.0f - 1e-6f,   1.0f, 1.0f + 6e-6f,
                                            1.0f + 1e-4f, 1.0f + 1.2e-4f, 1.01f};
  const int pick = rng.RangeInt(0, static_cast<int>(kPlaces.size()) + 1);
  return pick < static_cast<int>(kPlaces.size()) ? kPlaces[pick] : rng.RangeFloat(-1.0f, 1.5f);
}

// One box is placed beside a face of the other at each of those distances, often with its corner
// pointing at that face or both turned alike, so the answers before the full test meet their edges.
TEST(ShapesOverlap, EarlyBoxAnswersAgreeWithTheFullTest) {
  Random rng(77);
  int met = 0;
  int apart = 0;
  for (int trial = 0; trial < 30000; ++trial) {
    const Box base{RandomVec(rng, -20, 20), RandomVec(rng, 0.05f, 4), RandomRotation(rng)};
    Box other{glm::vec3(0.0f), RandomVec(rng, 0.0f, 2), RandomRotation(rng)};
    const int axis = rng.RangeInt(0, 3);
    const glm::vec3 axisDir = glm::normalize(base.rotation) * glm::vec3(axis == 0, axis == 1, axis == 2);
    const int turn = rng.RangeInt(0, 3);
    // Serves both values of side below, since the opposite corner points the other way along the
    // same line.
    if (turn == 0) other.rotation = CornerTowards(other.halfExtents, axisDir);
    if (turn == 1) other.rotation = base.rotation * Turn(90.0f * rng.RangeInt(0, 4), kY);
    // The spot is chosen in the base's own frame: within the face on two axes, then set on the
    // third. With half extent 2, a partner of extents (1, 2, 2) and factor 1.01, that is 2 + 3 *
    // 1.01 = 5.03 from the centre.
    glm::vec3 local = RandomVec(rng, -1, 1) * base.halfExtents;
    const float side = rng.RangeInt(0, 2) == 0 ? -1.0f : 1.0f;
    local[axis] = side * (base.halfExtents[axis] + glm::length(other.halfExtents) * PlaceFactor(rng));
    other.center = base.center + glm::normalize(base.rotation) * local;
    const ReadyShape a = MakeReady(base);
    const ReadyShape b = MakeReady(other);
    SCOPED_TRACE("trial " + std::to_string(trial));
    const bool expected = BoxesMeetOnEveryAxis(a, b);
    ASSERT_EQ(Overlaps(a, b), expected);
    // The swapped answer is compared with the swapped full test, not with expected, because at
    // hairline distances rounding can differ with the order.
    ASSERT_EQ(Overlaps(b, a), BoxesMeetOnEveryAxis(b, a));
    met += expected;
    apart += !expected;
  }
  EXPECT_GT(met, 8000);
  EXPECT_GT(apart, 8000);
}

// A unit box next to another on each side in turn: touching overlaps, a hair further does not.
TEST(ShapesOverlap, AabbTouchingCountsOnEverySide) {
  const Aabb a{{0, 0, 0}, {1, 1, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 shift(0.0f);
      shift[axis] = side;
      SCOPED_TRACE("axis " + std::to_string(axis) + " side " + std::to_string(side));
      EXPECT_TRUE(Overlaps(a, Aabb{a.min + shift, a.max + shift}));
      // A shift of 1 leaves the boxes sharing a face plane; 1.001 opens a gap of 0.001.
      EXPECT_FALSE(Overlaps(a, Aabb{a.min + shift * 1.001f, a.max + shift * 1.001f}));
    }
  }
  EXPECT_TRUE(Overlaps(a, Aabb{{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}));
}

}  // namespace
}  // namespace rp
