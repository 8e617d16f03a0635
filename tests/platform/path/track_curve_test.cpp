/*
 * Exercises TrackCurve: a curve is built from control points, then asked for positions,
 * orientations, poses and nearest distances, with distance measured along the curve and an
 * EndBehaviour saying what happens past the ends. Expected values come from shapes with a known
 * answer, such as lines and rings, from round trips on the same curve, or from a second curve
 * built afresh. The lookup tests compare exactly, because a curve remembers where its last query
 * landed and that must not show in the answers. The degenerate tests feed empty, repeated,
 * non-finite and random points and mostly ask for finite positions and unit rotations.
 */
#include "platform/path/track_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace rp {
namespace {

constexpr float kPi = 3.14159265358979f;
// Local axes that the tests rotate by a curve's orientation: +Z must end up along the travel
// direction, +Y is the up side and +X the sideways axis.
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kRight{1.0f, 0.0f, 0.0f};

// Starts from a default curve every time, so the result has no earlier path and no earlier lookup
// behind it. The lookup tests rely on this for their reference answers.
TrackCurve Built(const std::vector<glm::vec3>& points, bool closed) {
  TrackCurve curve;
  curve.Build(points, closed);
  return curve;
}

// A hilly S-bend with uneven gaps between the points.
std::vector<glm::vec3> Hills() {
  return {{0, 0, 0}, {4, 1, 2}, {5, 2, 7}, {2, 1.5f, 9}, {-3, 0, 10}, {-6, -1, 16}, {-2, 0.5f, 19}};
}

// Point i sits at angle 2 * pi * i / count in the XZ plane, so a count of 4 and a radius of 5 give
// (5, 0, 0), (0, 0, 5), (-5, 0, 0) and (0, 0, -5). The first point is not repeated at the end;
// closing the curve is what joins the last point to it.
std::vector<glm::vec3> Ring(int count, float radius) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < count; ++i) {
    const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
    points.push_back({radius * std::cos(angle), 0.0f, radius * std::sin(angle)});
  }
  return points;
}

// A closed lap that climbs and dips, so orientation changes in every axis.
std::vector<glm::vec3> Lap() {
  std::vector<glm::vec3> points = Ring(9, 6.0f);
  // The sine takes radians, so heights jump unevenly within 1.5 of zero: point 1 is at about 1.36
  // and point 2 at about -1.14.
  for (size_t i = 0; i < points.size(); ++i) points[i].y = 1.5f * std::sin(2.0f * static_cast<float>(i));
  return points;
}

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(TrackCurveLength, StraightLineIsMeasuredByArcLength) {
  const TrackCurve two = Built({{0, 0, 0}, {3, 4, 0}}, false);
  EXPECT_NEAR(two.Length(), 5.0f, 1e-5f);
  // The line is the long side of a 3-4-5 triangle, so half of its length, 2.5, lands on the
  // midpoint (1.5, 2, 0).
  EXPECT_NEAR(glm::distance(two.PositionAt(2.5f, EndBehaviour::Stop), glm::vec3(1.5f, 2, 0)), 0.0f, 1e-5f);

  // Uneven gaps: distance must still map to the same place on the line, not to a parameter.
  const TrackCurve uneven = Built({{0, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}, {9, 0, 0}}, false);
  EXPECT_NEAR(uneven.Length(), 9.0f, 1e-4f);
  // These distances fall in all three gaps: 0.3 in the first, 1.2 in the short second one from 1
  // to 1.5, and the rest in the long last one.
  for (float d : {0.3f, 1.2f, 1.7f, 4.0f, 8.9f}) {
    const glm::vec3 p = uneven.PositionAt(d, EndBehaviour::Stop);
    EXPECT_NEAR(p.x, d, 1e-4f) << "at " << d;
    EXPECT_NEAR(glm::length(glm::vec2(p.y, p.z)), 0.0f, 1e-6f) << "at " << d;
  }
}

TEST(TrackCurveLength, ClosedRingIsNearlyACircle) {
  const float radius = 5.0f;
  const TrackCurve ring = Built(Ring(16, radius), true);
  EXPECT_TRUE(ring.IsClosed());
  // The tolerance is about 0.031 on a circumference of 31.416. Straight chords between the 16
  // points would add up to only about 31.21, so the curve has to bulge outwards between the points
  // to pass.
  EXPECT_NEAR(ring.Length(), 2.0f * kPi * radius, 0.001f * 2.0f * kPi * radius);
  for (int i = 0; i < 200; ++i) {
    const glm::vec3 p = ring.PositionAt(ring.Length() * static_cast<float>(i) / 200.0f, EndBehaviour::Stop);
    // The middle of a straight chord would lie about 4.90 from the centre, far outside this
    // tolerance, so the samples between control points test the roundness.
    EXPECT_NEAR(glm::length(p), radius, 0.005f) << "sample " << i;
  }
}

TEST(TrackCurveShape, PassesThroughEveryControlPointInOrder) {
  for (bool closed : {false, true}) {
    const std::vector<glm::vec3> points = closed ? Lap() : Hills();
    const TrackCurve curve = Built(points, closed);
    // Starts below zero so that the first point, at distance 0, passes the strict comparison. On
    // the closed lap that point lies at both 0 and the full length; the nearest distance has to
    // come out at the start, or the second point would seem to go backwards.
    float previous = -1.0f;
    for (size_t i = 0; i < points.size(); ++i) {
      const float d = curve.NearestDistance(points[i]);
      EXPECT_LT(glm::distance(curve.PositionAt(d, EndBehaviour::Stop), points[i]), 1e-4f)
          << "point " << i << (closed ? " closed" : " open");
      EXPECT_GT(d, previous) << "point " << i << (closed ? " closed" : " open");
      previous = d;
    }
    EXPECT_LT(glm::distance(curve.PositionAt(0.0f, EndBehaviour::Stop), points.front()), 1e-6f);
    // A closed curve spends its last stretch returning to the first point, while an open one stops
    // at the last point given.
    const glm::vec3 finish = closed ? points.front() : points.back();
    EXPECT_LT(glm::distance(curve.PositionAt(curve.Length(), EndBehaviour::Stop), finish), 1e-5f);
  }
}

// One distance to look up and the distance inside the curve it should land on. The open line test
// gives both in world units, the lap test in fractions of a lap.
struct EndCase {
  EndBehaviour end;
  float distance;
  float expected;
};

TEST(TrackCurveEnds, OpenLineMapsDistancesPerBehaviour) {
  const TrackCurve line = Built({{0, 0, 0}, {10, 0, 0}}, false);
  // On a line of length 10, Stop clamps, Loop adds or removes whole lengths (-13 + 20 = 7), and
  // Reverse folds with a period of 20: 27 becomes 7 on the way out, 13 becomes 20 - 13 = 7 on the
  // way back, and -13 mirrors to 13 and so also gives 7.
  const EndCase cases[] = {
      {EndBehaviour::Stop, -3, 0},     {EndBehaviour::Stop, 4, 4},      {EndBehaviour::Stop, 10, 10},
      {EndBehaviour::Stop, 13, 10},    {EndBehaviour::Loop, 4, 4},      {EndBehaviour::Loop, 13, 3},
      {EndBehaviour::Loop, 23, 3},     {EndBehaviour::Loop, -3, 7},     {EndBehaviour::Loop, -13, 7},
      {EndBehaviour::Reverse, 4, 4},   {EndBehaviour::Reverse, 10, 10}, {EndBehaviour::Reverse, 13, 7},
      {EndBehaviour::Reverse, 20, 0},  {EndBehaviour::Reverse, 27, 7},  {EndBehaviour::Reverse, -3, 3},
      {EndBehaviour::Reverse, -13, 7},
  };
  for (const EndCase& c : cases) {
    const glm::vec3 p = line.PositionAt(c.distance, c.end);
    EXPECT_NEAR(glm::distance(p, glm::vec3(c.expected, 0, 0)), 0.0f, 1e-4f)
        << "behaviour " << static_cast<int>(c.end) << " distance " << c.distance;
  }
}

TEST(TrackCurveEnds, ClosedLapMapsDistancesPerBehaviour) {
  const TrackCurve lap = Built(Lap(), true);
  const float length = lap.Length();
  // Distances and expectations as fractions of a lap.
  const EndCase cases[] = {
      {EndBehaviour::Loop, -0.25f, 0.75f},   {EndBehaviour::Loop, 1.25f, 0.25f},
      {EndBehaviour::Loop, 3.5f, 0.5f},      {EndBehaviour::Loop, -2.75f, 0.25f},
      {EndBehaviour::Reverse, 1.25f, 0.75f}, {EndBehaviour::Reverse, -0.25f, 0.25f},
      {EndBehaviour::Reverse, 2.4f, 0.4f},   {EndBehaviour::Reverse, 3.6f, 0.4f},
      {EndBehaviour::Stop, -0.5f, 0.0f},     {EndBehaviour::Stop, 1.5f, 1.0f},
  };
  for (const EndCase& c : cases) {
    // The expected fraction lies within the lap, where Stop uses the distance as it is, so it
    // serves as the reference for the other behaviours. Reverse at 3.6 laps, for example, drops a
    // period of 2 to get 1.6 and folds back to 2 - 1.6 = 0.4.
    const glm::vec3 expected = lap.PositionAt(c.expected * length, EndBehaviour::Stop);
    EXPECT_LT(glm::distance(lap.PositionAt(c.distance * length, c.end), expected), 1e-3f)
        << "behaviour " << static_cast<int>(c.end) << " laps " << c.distance;
  }
}

TEST(TrackCurveOrientation, FacesTravelWithUpAsHighAsPossible) {
  for (bool closed : {false, true}) {
    const TrackCurve curve = Built(closed ? Lap() : Hills(), closed);
    const float h = 0.1f;
    // Leaving out both ends keeps d - h and d + h inside the curve, so neither sample is clamped
    // and the chord between them stays centred on d.
    for (int i = 1; i < 40; ++i) {
      const float d = curve.Length() * static_cast<float>(i) / 40.0f;
      const glm::vec3 tangent =
          glm::normalize(curve.PositionAt(d + h, EndBehaviour::Stop) - curve.PositionAt(d - h, EndBehaviour::Stop));
      const glm::quat q = curve.OrientationAt(d, EndBehaviour::Stop);
      const glm::vec3 forward = q * kForward;
      const glm::vec3 up = q * kUp;
      // A dot product of 0.9999 allows roughly 0.8 degrees between the facing and the measured
      // chord, which leaves room for the curve bending across the 0.2 units the chord spans.
      EXPECT_GT(glm::dot(forward, tangent), 0.9999f) << "at " << d;
      // Up leans only along the travel direction, so the sideways axis stays level.
      EXPECT_NEAR((q * kRight).y, 0.0f, 1e-4f) << "at " << d;
      EXPECT_GT(up.y, 0.0f) << "at " << d;
      EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << "at " << d;
    }
  }
}

// A straight vertical run and the up direction expected on it, where no level heading exists to
// derive one from.
struct VerticalCase {
  glm::vec3 from;
  glm::vec3 to;
  glm::vec3 up;
};

TEST(TrackCurveOrientation, AllVerticalPathPitchesFromFacingPlusZ) {
  // Pitching from +Z up to +Y swings the up side from +Y round to -Z; pitching down to -Y swings
  // it to +Z instead.
  const VerticalCase cases[] = {
      {{0, 0, 0}, {0, 10, 0}, {0, 0, -1}},
      {{3, 10, 1}, {3, 0, 1}, {0, 0, 1}},
  };
  for (const VerticalCase& c : cases) {
    const TrackCurve curve = Built({c.from, c.to}, false);
    for (float d : {0.0f, 5.0f, 10.0f}) {
      const glm::quat q = curve.OrientationAt(d, EndBehaviour::Stop);
      EXPECT_LT(glm::distance(q * kForward, glm::normalize(c.to - c.from)), 1e-5f) << "from y " << c.from.y;
      EXPECT_LT(glm::distance(q * kUp, c.up), 1e-5f) << "from y " << c.from.y;
    }
  }
}

// Distances are offsets from the nearest point to `anchor`.
struct CarryCase {
  const char* name;
  std::vector<glm::vec3> points;
  bool closed;
  glm::vec3 anchor;
  // Offset to a spot just on the curved side of the anchor, where the path still leans a little
  // and so has an up direction of its own.
  float bend;
  // Offsets on the straight vertical run. They are negative when the run comes before the anchor,
  // as in the climb that ends in a bend.
  std::vector<float> vertical;
};

TEST(TrackCurveOrientation, VerticalRunCarriesUpOnFromTheBendNextToIt) {
  const CarryCase cases[] = {
      {"bend then climb",
       {{8, 0, 0}, {2, 0, 0}, {0, 0.5f, 0}, {-0.5f, 2, 0}, {-0.5f, 4, 0}, {-0.5f, 12, 0}},
       false,
       {-0.5f, 4, 0},
       -0.05f,
       {0.5f, 4.0f, 8.0f}},
      {"climb then bend",
       {{0, 0, 0}, {0, 4, 0}, {0, 8, 0}, {-2, 10, 0}, {-6, 10, 0}},
       false,
       {0, 4, 0},
       0.05f,
       {-4.0f, -3.0f, -1.0f}},
      // Standing racetrack whose join sits halfway up its climb.
      {"climb across the join",
       {{0, 0, 0},
        {0, 2, 0},
        {0, 4, 0},
        {1.5f, 6, 0},
        {3.5f, 6, 0},
        {5, 4, 0},
        {5, -4, 0},
        {3.5f, -6, 0},
        {1.5f, -6, 0},
        {0, -4, 0},
        {0, -2, 0}},
       true,
       {0, -2, 0},
       -0.05f,
       {0.5f, 1.9f, 2.1f, 3.5f}},
  };
  for (const CarryCase& c : cases) {
    const TrackCurve curve = Built(c.points, c.closed);
    const float anchor = curve.NearestDistance(c.anchor);
    // Loop matters for the closed case: its anchor lies 2 units before the join, so the offsets
    // 2.1 and 3.5 pass the end of the lap and have to wrap to its start.
    const glm::quat bend = curve.OrientationAt(anchor + c.bend, EndBehaviour::Loop);
    for (float offset : c.vertical) {
      const glm::quat q = curve.OrientationAt(anchor + offset, EndBehaviour::Loop);
      EXPECT_LT(glm::distance(q * kForward, kUp), 1e-5f) << c.name << " at " << offset;
      EXPECT_NEAR((q * kUp).y, 0.0f, 1e-5f) << c.name << " at " << offset;
      // A quaternion and its negative are the same rotation, so the sign of the dot product is
      // dropped. The bound allows about 1.6 degrees of turn, enough for the slight lean left at
      // the bend sample but not for a different roll.
      EXPECT_GT(std::abs(glm::dot(q, bend)), 0.9999f) << c.name << " at " << offset;
    }
    if (c.closed) {
      // The full length is the join itself, halfway up the climb, so the up direction has to be
      // carried across it as well.
      EXPECT_GT(std::abs(glm::dot(curve.OrientationAt(curve.Length(), EndBehaviour::Stop), bend)), 0.9999f) << c.name;
    }
  }
}

TEST(TrackCurveLoop, JoinIsSeamless) {
  const TrackCurve lap = Built(Lap(), true);
  const float length = lap.Length();
  const float step = 0.01f;
  glm::vec3 lastPosition = lap.PositionAt(length - 0.5f, EndBehaviour::Loop);
  glm::quat lastRotation = lap.OrientationAt(length - 0.5f, EndBehaviour::Loop);
  // Walks from half a unit before the join to half a unit after it; past the full length, Loop has
  // to continue from the start of the lap.
  for (float d = length - 0.5f + step; d < length + 0.5f; d += step) {
    const glm::vec3 position = lap.PositionAt(d, EndBehaviour::Loop);
    const glm::quat rotation = lap.OrientationAt(d, EndBehaviour::Loop);
    // A chord is never longer than the arc it spans, so two samples 0.01 apart along the curve can
    // be at most that far apart in space; the extra 1% absorbs rounding.
    EXPECT_LT(glm::distance(position, lastPosition), 1.01f * step) << "at " << d;
    EXPECT_GT(std::abs(glm::dot(rotation, lastRotation)), 0.9999f) << "at " << d;
    lastPosition = position;
    lastRotation = rotation;
  }
  EXPECT_LT(glm::distance(lap.PositionAt(length, EndBehaviour::Loop), lap.PositionAt(0, EndBehaviour::Loop)), 1e-4f);
  EXPECT_LT(glm::distance(lap.PositionAt(-0.2f, EndBehaviour::Loop), lap.PositionAt(length - 0.2f, EndBehaviour::Stop)),
            1e-4f);
  EXPECT_GT(std::abs(glm::dot(lap.OrientationAt(length, EndBehaviour::Stop), lap.OrientationAt(0, EndBehaviour::Stop))),
            0.99999f);
}

// Lookups start from where the last one landed; whatever came before, each answer is the one a
// curve asked for the first time gives.
TEST(TrackCurveLookup, AnswersDoNotDependOnThePreviousQuery) {
  const TrackCurve walked = Built(Hills(), false);
  const float length = walked.Length();
  std::vector<float> distances;
  for (float d = 0.0f; d < 3.0f; d += 0.03f) distances.push_back(d);  // rolling forward
  for (float d : {length * 0.9f, length * 0.2f, 0.0f, length, length + 4.0f, -2.0f, 2.999f, 3.0f, 3.001f}) {
    distances.push_back(d);  // jumps both ways, the ends and beyond them
  }
  for (float d = length; d > length - 2.0f; d -= 0.04f) distances.push_back(d);  // rolling back
  // One curve answers the whole list in turn, so each query starts from the place the previous one
  // left. The reference is rebuilt inside the loop to keep it free of any history, and the
  // comparison is exact because even a last-bit difference would mean the starting place leaked
  // into the result.
  for (float d : distances) {
    const TrackCurve fresh = Built(Hills(), false);
    EXPECT_EQ(walked.PositionAt(d, EndBehaviour::Stop), fresh.PositionAt(d, EndBehaviour::Stop)) << d;
    EXPECT_EQ(walked.OrientationAt(d, EndBehaviour::Stop), fresh.OrientationAt(d, EndBehaviour::Stop)) << d;
  }
}

// The pose found with one lookup is, bit for bit, the position and the orientation asked apart,
// along open and closed curves, past both ends, at non-finite distances and on degenerate curves.
TEST(TrackCurveLookup, APoseIsThePositionAndTheOrientationAskedApart) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<glm::vec3> points;
    bool closed;
    EndBehaviour end;
  };
  const std::vector<Case> cases = {
      {"open hills", Hills(), false, EndBehaviour::Stop},
      {"open hills, reversing", Hills(), false, EndBehaviour::Reverse},
      {"closed lap", Lap(), true, EndBehaviour::Loop},
      {"one point", {{1, 2, 3}}, false, EndBehaviour::Stop},
      {"no points", {}, false, EndBehaviour::Loop},
  };
  for (const Case& c : cases) {
    // Two equal curves keep the histories apart: this one gets a single pose query per distance,
    // the other gets two separate queries.
    const TrackCurve posed = Built(c.points, c.closed);
    const TrackCurve apart = Built(c.points, c.closed);
    const float length = posed.Length();
    std::vector<float> distances = {-3.0f, length * 0.7f, length * 0.1f, length, length + 5.0f, nan};
    for (float d = 0.0f; d < 4.0f; d += 0.07f) distances.push_back(d);
    for (float d : distances) {
      const TrackCurve::Pose pose = posed.PoseAt(d, c.end);
      const glm::vec3 position = apart.PositionAt(d, c.end);
      const glm::quat rotation = apart.OrientationAt(d, c.end);
      // Comparing bytes is stricter than == for zeros, since 0 and -0 differ, and it still accepts
      // a NaN matched by the same NaN, which == would reject.
      EXPECT_EQ(std::memcmp(&pose.position, &position, sizeof position), 0) << c.what << " at " << d;
      EXPECT_EQ(std::memcmp(&pose.rotation, &rotation, sizeof rotation), 0) << c.what << " at " << d;
    }
  }
}

// Two riders on one curve, each rolling on from its own place, with jumps between: every answer is
// what a curve asked nothing before gives.
TEST(TrackCurveLookup, RidersTakingTurnsOnOneCurveGetWhatAFreshCurveGives) {
  const TrackCurve shared = Built(Lap(), true);
  const float length = shared.Length();
  for (int frame = 0; frame < 120; ++frame) {
    const float ahead = 0.1f * static_cast<float>(frame);
    const float behind = length * 0.6f + 0.04f * static_cast<float>(frame);
    // Frames 0, 40 and 80 jump to 30% of the lap; on the others the third query repeats the first
    // rider's distance, after the second rider has moved the lookup elsewhere.
    const float jump = frame % 40 == 0 ? length * 0.3f : ahead;
    for (float d : {ahead, behind, jump}) {
      const TrackCurve fresh = Built(Lap(), true);
      EXPECT_EQ(shared.PositionAt(d, EndBehaviour::Loop), fresh.PositionAt(d, EndBehaviour::Loop)) << d;
      EXPECT_EQ(shared.OrientationAt(d, EndBehaviour::Loop), fresh.OrientationAt(d, EndBehaviour::Loop)) << d;
    }
  }
}

TEST(TrackCurveNearest, RoundTripsDistances) {
  for (bool closed : {false, true}) {
    const TrackCurve curve = Built(closed ? Lap() : Hills(), closed);
    // The fractions stay clear of 0 and 1, because on the closed lap both ends are the same point
    // and the distance found there could be either.
    for (float fraction : {0.03f, 0.21f, 0.5f, 0.77f, 0.96f}) {
      const float d = fraction * curve.Length();
      EXPECT_NEAR(curve.NearestDistance(curve.PositionAt(d, EndBehaviour::Stop)), d, 1e-3f)
          << "fraction " << fraction << (closed ? " closed" : " open");
    }
  }
}

TEST(TrackCurveNearest, ProjectsOntoSegmentsNotJustSamples) {
  // On a line along x the nearest distance is simply the x of the point, limited to 0 through 10;
  // the y and z offsets must not matter. So 12 gives 10 and -4 gives 0.
  const TrackCurve line = Built({{0, 0, 0}, {10, 0, 0}}, false);
  EXPECT_NEAR(line.NearestDistance({3.337f, 2, -1}), 3.337f, 1e-4f);
  EXPECT_NEAR(line.NearestDistance({7.0123f, -5, 0}), 7.0123f, 1e-4f);
  EXPECT_NEAR(line.NearestDistance({12, 1, 0}), 10.0f, 1e-5f);
  EXPECT_NEAR(line.NearestDistance({-4, 0, 3}), 0.0f, 1e-5f);
}

TEST(TrackCurveDegenerate, NoPointsGiveOriginAndIdentity) {
  for (bool closed : {false, true}) {
    TrackCurve curve;
    curve.Build({}, closed);
    EXPECT_EQ(curve.Length(), 0.0f);
    // The closed flag is kept even when there is nothing to close.
    EXPECT_EQ(curve.IsClosed(), closed);
    for (EndBehaviour end : {EndBehaviour::Loop, EndBehaviour::Reverse, EndBehaviour::Stop}) {
      EXPECT_EQ(curve.PositionAt(3.0f, end), glm::vec3(0.0f));
      // The glm constructor takes w first, so this is the identity rotation.
      EXPECT_EQ(curve.OrientationAt(-2.0f, end), glm::quat(1, 0, 0, 0));
    }
    EXPECT_EQ(curve.NearestDistance({1, 2, 3}), 0.0f);
  }
}

TEST(TrackCurveDegenerate, OnePointHoldsStill) {
  const glm::vec3 p{2, -1, 4};
  for (bool closed : {false, true}) {
    // Three copies of one point must act like a single point, not like a path with zero-length
    // segments.
    for (const std::vector<glm::vec3>& points : {std::vector<glm::vec3>{p}, std::vector<glm::vec3>{p, p, p}}) {
      const TrackCurve curve = Built(points, closed);
      EXPECT_EQ(curve.Length(), 0.0f);
      for (EndBehaviour end : {EndBehaviour::Loop, EndBehaviour::Reverse, EndBehaviour::Stop}) {
        // With a length of zero there is nothing to wrap or fold by, and a remainder by zero would
        // be NaN, so every behaviour has to return the point itself.
        EXPECT_EQ(curve.PositionAt(7.5f, end), p);
        EXPECT_EQ(curve.OrientationAt(7.5f, end), glm::quat(1, 0, 0, 0));
      }
      EXPECT_EQ(curve.NearestDistance({9, 9, 9}), 0.0f);
    }
  }
}

// Points the builder should drop leave the same curve as the clean list.
TEST(TrackCurveDegenerate, RepeatedAndNonFinitePointsAreSkipped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const glm::vec3 a{0, 0, 0}, b{3, 1, 0}, c{5, 0, 4}, d{1, 2, 6};
  struct Case {
    std::vector<glm::vec3> messy;
    std::vector<glm::vec3> clean;
    bool closed;
  };
  // The closed cases also repeat the first point at the end. Since closing already joins d to a,
  // that copy would only add an empty segment, and it has to go even when doubled, as in the last
  // case.
  const Case cases[] = {
      {{a, a, b, b, b, c, c}, {a, b, c}, false},
      {{a, {nan, 0, 0}, b, {0, inf, 0}, c, {0, 0, -inf}}, {a, b, c}, false},
      {{a, b, c, d, a}, {a, b, c, d}, true},
      {{a, b, b, c, d, d, a, a}, {a, b, c, d}, true},
  };
  for (const Case& k : cases) {
    const TrackCurve messy = Built(k.messy, k.closed);
    const TrackCurve clean = Built(k.clean, k.closed);
    // Stops the test on a mismatch, because the samples below are taken at equal distances and
    // only compare like with like when the lengths agree.
    ASSERT_NEAR(messy.Length(), clean.Length(), 1e-5f) << "points " << k.messy.size();
    for (int i = 0; i <= 10; ++i) {
      const float at = clean.Length() * static_cast<float>(i) / 10.0f;
      EXPECT_LT(glm::distance(messy.PositionAt(at, EndBehaviour::Stop), clean.PositionAt(at, EndBehaviour::Stop)),
                1e-5f)
          << "points " << k.messy.size() << " at " << at;
    }
  }
}

TEST(TrackCurveDegenerate, NonFiniteDistancesGiveTheStart) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (bool closed : {false, true}) {
    const TrackCurve curve = Built(closed ? Lap() : Hills(), closed);
    const glm::vec3 start = curve.PositionAt(0.0f, EndBehaviour::Stop);
    const glm::quat startRotation = curve.OrientationAt(0.0f, EndBehaviour::Stop);
    for (EndBehaviour end : {EndBehaviour::Loop, EndBehaviour::Reverse, EndBehaviour::Stop}) {
      // Infinity gives the start under Stop too, where plain clamping would have put +inf at the
      // far end.
      for (float d : {nan, inf, -inf}) {
        EXPECT_EQ(curve.PositionAt(d, end), start) << "behaviour " << static_cast<int>(end) << " distance " << d;
        EXPECT_EQ(curve.OrientationAt(d, end), startRotation) << "behaviour " << static_cast<int>(end);
      }
      // Neighbouring floats near 1e30 are much further apart than a whole lap, so no particular
      // place can be expected and only finiteness is checked.
      for (float d : {1e30f, -1e30f, std::numeric_limits<float>::max()}) {
        EXPECT_TRUE(IsFinite(curve.PositionAt(d, end))) << "behaviour " << static_cast<int>(end) << " distance " << d;
      }
    }
    EXPECT_EQ(curve.NearestDistance({nan, 0, 0}), 0.0f);
  }
}

TEST(TrackCurveDegenerate, TwoPointLoopGoesOutAndBack) {
  const glm::vec3 a{0, 0, 0}, b{0, 0, 6};
  const TrackCurve curve = Built({a, b}, true);
  EXPECT_NEAR(curve.Length(), 12.0f, 1e-3f);
  EXPECT_LT(glm::distance(curve.PositionAt(6.0f, EndBehaviour::Loop), b), 1e-3f);
  // Steps of 0.5 up to 12 cover the whole lap, hitting the turn at 6 and the join at 12 exactly.
  // Travel flips there, so the checks ask for a unit rotation and a finite position, not for a
  // given facing.
  for (int i = 0; i <= 24; ++i) {
    const float d = static_cast<float>(i) * 0.5f;
    const glm::quat q = curve.OrientationAt(d, EndBehaviour::Loop);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << "at " << d;
    EXPECT_TRUE(IsFinite(curve.PositionAt(d, EndBehaviour::Loop))) << "at " << d;
  }
}

// Seeded clouds of points at odd scales, with near-duplicates and vertical columns mixed in.
TEST(TrackCurveDegenerate, RandomPointCloudsGiveFiniteResults) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> count(0, 9);
  const float scales[] = {1e-3f, 1.0f, 40.0f};
  // Shared by all rounds, so each Build also has to replace whatever the round before left.
  TrackCurve curve;
  for (int round = 0; round < 60; ++round) {
    const float scale = scales[round % 3];
    std::vector<glm::vec3> points;
    // The count is drawn once per round and may be 0, so empty and single-point curves turn up
    // among the rest.
    for (int i = count(rng); i > 0; --i) {
      glm::vec3 p{unit(rng) * scale, unit(rng) * scale, unit(rng) * scale};
      // Remainder 1 occurs only in odd rounds, which are closed, so the vertical columns are loops
      // going up and down. Remainder 2 occurs only in even rounds, so the near-duplicates, each
      // 5e-5 above the one before, form open paths.
      if (round % 4 == 1) p.x = p.z = 0.0f;
      if (round % 4 == 2 && !points.empty()) p = points.back() + glm::vec3(0.0f, 5e-5f, 0.0f);
      points.push_back(p);
    }
    curve.Build(points, round % 2 == 1);
    ASSERT_TRUE(std::isfinite(curve.Length())) << "round " << round;
    // Runs from half a length before the start to one and a half lengths past the end, so all
    // three behaviours have to map distances on both sides.
    for (int j = -5; j <= 25; ++j) {
      const float d = curve.Length() * static_cast<float>(j) / 10.0f;
      for (EndBehaviour end : {EndBehaviour::Loop, EndBehaviour::Reverse, EndBehaviour::Stop}) {
        EXPECT_TRUE(IsFinite(curve.PositionAt(d, end))) << "round " << round << " distance " << d;
        EXPECT_NEAR(glm::length(curve.OrientationAt(d, end)), 1.0f, 1e-4f) << "round " << round << " distance " << d;
      }
    }
  }
}

TEST(TrackCurveDegenerate, RebuildForgetsTheOldPath) {
  TrackCurve curve;
  curve.Build(Lap(), true);
  // The new path is shorter, open and has fewer points than the lap, so anything left over would
  // show: distance 5 has to clamp to the new end at 3, and (1, 4, 2) has to project to distance 2.
  curve.Build(std::vector<glm::vec3>{{1, 0, 0}, {1, 0, 3}}, false);
  EXPECT_FALSE(curve.IsClosed());
  EXPECT_NEAR(curve.Length(), 3.0f, 1e-5f);
  EXPECT_LT(glm::distance(curve.PositionAt(5.0f, EndBehaviour::Stop), glm::vec3(1, 0, 3)), 1e-6f);
  EXPECT_NEAR(curve.NearestDistance({1, 4, 2}), 2.0f, 1e-5f);
}

}  // namespace
}  // namespace rp
